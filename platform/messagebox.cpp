#include "messagebox.h"

#include <QApplication>
#include <QMessageBox>

void QtMessageBox::msgBox(const QString &prompt, int style, const QString &title)
{
    const QMessageBox::Icon icon = style == kInformation ? QMessageBox::Information
                                                         : QMessageBox::NoIcon;
    QMessageBox box(icon, title, prompt, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
