#pragma once

#include <QString>

class QWidget;

// A modal message over its owner window: returns when the player has
// dismissed it.
class MessageBox
{
public:
    // The one style the game uses: information icon and an OK button alone.
    static constexpr int kInformation = 64;

    virtual ~MessageBox() = default;
    virtual void msgBox(QWidget *owner, const QString &prompt, int style, const QString &title) = 0;
};

class QtMessageBox final : public MessageBox
{
public:
    void msgBox(QWidget *owner, const QString &prompt, int style, const QString &title) override;
};
