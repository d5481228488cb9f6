#include "messagebox.h"

#include <QMessageBox>

// Owned by the game's window, not by whichever window is active when the
// hunt ends: the box must stay over the game and take no task bar button.
void QtMessageBox::msgBox(QWidget *owner, const QString &prompt, int style, const QString &title)
{
    const QMessageBox::Icon icon = style == kInformation ? QMessageBox::Information
                                                         : QMessageBox::NoIcon;
    QMessageBox box(icon, title, prompt, QMessageBox::Ok, owner);
    box.exec();
}
