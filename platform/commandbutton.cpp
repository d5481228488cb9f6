/*
 * Paints a push button whose caption is centred and word-wrapped in the style's contents
 * rectangle, and applies a deferred font on its first paint.
 */
#include "commandbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <utility>

CommandButton::CommandButton(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
}

void CommandButton::setFontOnFirstPaint(std::function<QFont()> font)
{
    m_fontOnFirstPaint = std::move(font);
}

void CommandButton::paintEvent(QPaintEvent *)
{
    // The callback runs once and is then cleared, so later paints keep the font it gave.
    if (m_fontOnFirstPaint) {
        setFont(m_fontOnFirstPaint());
        m_fontOnFirstPaint = nullptr;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // The caption is cleared so the style draws only the button itself; the text is then drawn
    // separately with wrapping.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QRect textArea = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.drawItemText(textArea, Qt::AlignCenter | Qt::TextWordWrap, option.palette,
                         isEnabled(), caption, QPalette::ButtonText);
}
