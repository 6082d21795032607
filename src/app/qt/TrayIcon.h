#pragma once
// The tray icon: a left click hides or shows the main window, a right click asks whether to exit.
// Where the desktop has no tray the window is closed instead, and the icon appears as soon as a
// tray does (a panel started after the program, or restarted).
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QSystemTrayIcon;
class QWidget;

class TrayIcon : public QObject {
    Q_OBJECT
  public:
    enum class Click { Left, Right };
    using EventHandler = std::function<void(Click click)>;
    // trayAvailable answers whether the desktop has a tray now.
    TrayIcon(QWidget* window, EventHandler handler,
             std::function<bool()> trayAvailable = defaultTrayAvailable());
    ~TrayIcon() override;

    // Shows the icon when the desktop has a tray; false otherwise, and the icon then shows once a
    // tray has come, looked for every kRetryInterval.
    bool show(const QString& tooltip);
    // Takes the icon away and stops looking for a tray.
    void remove();
    bool isShown() const;

    static constexpr int kRetryInterval = 2000;  // milliseconds

  private:
    static std::function<bool()> defaultTrayAvailable();

    QSystemTrayIcon* icon_ = nullptr;
    EventHandler handler_;
    std::function<bool()> trayAvailable_;
    QTimer retry_;
    QString tooltip_;
};

// Hides the window, or shows it again in front of the others: restored and centred when it had
// been minimised.
void toggleWindowFromTray(QWidget* window);
