#pragma once

#include <QFont>
#include <QPushButton>

#include <functional>

// A standard push button whose caption is centred and wraps at blanks onto
// as many lines as its width needs.
class CommandButton : public QPushButton
{
    Q_OBJECT

public:
    CommandButton(const QString &caption, QWidget *parent);

    // Takes its font from `font` just before it first paints: finding a
    // font may read the machine's font configuration, which would otherwise
    // hold up the opening of the window.
    void setFontOnFirstPaint(std::function<QFont()> font);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<QFont()> m_fontOnFirstPaint;
};
