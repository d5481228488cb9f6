#pragma once

#include <QPushButton>

// A standard push button whose caption is centred and wraps at blanks onto
// as many lines as its width needs.
class CommandButton : public QPushButton
{
    Q_OBJECT

public:
    CommandButton(const QString &caption, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
