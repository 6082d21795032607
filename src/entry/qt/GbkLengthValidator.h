#pragma once
// Keeps a line edit's text within a number of GBK bytes: a key that would go beyond does nothing,
// a paste goes in as far as it fits, cut at a character boundary.
#include <QLineEdit>
#include <QValidator>
#include <cstddef>

class GbkLengthValidator : public QValidator {
  public:
    GbkLengthValidator(size_t maxBytes, QLineEdit* box);
    State validate(QString& input, int& pos) const override;

  private:
    size_t maxBytes_;
    QString shown_;  // the box's text before the edit being validated
};
