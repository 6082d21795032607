#pragma once
// A box whose text cannot be stored shows red, with the reason as its tooltip; a box that is
// empty shows it by its red frame.
#include <QWidget>
#include <string>

#include "platform/qt/QtText.h"

inline void markProblem(QWidget* box, const std::string& problem) {
    box->setStyleSheet(problem.empty() ? QString()
                                       : QStringLiteral("color: red; border: 1px solid red;"));
    box->setToolTip(toQString(problem));
}
