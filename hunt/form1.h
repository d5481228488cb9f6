#pragma once

#include "formwindow.h"
#include "services.h"

#include <array>
#include <cstdint>

class CommandButton;
class PictureBox;
class QTimer;

// The hunt: the one window, its controls, the hunt state and the handlers
// that start, run and end a sixty-second hunt.
class Form1 : public FormWindow
{
    Q_OBJECT

public:
    static constexpr int kClientWidthPixels = 817;   // 12255 twips
    static constexpr int kClientHeightPixels = 504;  // 7560 twips
    static constexpr std::int32_t kHuntSeconds = 60;
    static constexpr int kMoveIntervalMs = 10;
    static constexpr int kCountdownIntervalMs = 1000;
    static constexpr float kStepPoints = 10.0f;      // one movement tick
    static constexpr float kRightEdge = 612.0f;      // left edge at which a target has crossed
    static constexpr float kParkLeft = -90.0f;       // wholly out of sight
    static constexpr double kRowRange = 290.0;       // keeps a target inside the field
    static constexpr double kTargetCount = 4.0;      // index draw factor: targets 0 to 4
    static constexpr std::int32_t kSplatterRepaints = 500;
    static constexpr std::int32_t kHitPicture = 5;   // element of quorl

    explicit Form1(const Services &services);
    ~Form1() override;

    // Element of the picture array by the game's 32-bit index.
    PictureBox &quorl(std::int32_t index);

    // Controls, in creation order.
    QTimer *TimeToLive = nullptr;
    QTimer *tim = nullptr;
    CommandButton *Command1 = nullptr;

    // Hunt state: zero until the window loads.
    std::int32_t refreshCount = 0;
    std::int32_t targetTop = 0;
    std::int32_t targetIndex = 0;
    std::int32_t kills = 0;
    std::int32_t secondsLeft = 0;

public slots:
    void Form_Load();
    void Form_Unload(int &Cancel);
    void Command1_Click();
    void tim_Timer();
    void Timetolive_Timer();
    void quorl_Click(int Index);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void RespawnTarget();
    void mciExecute(const QString &command);
    std::int32_t draw(double factor);
    void bindEvents();

    Services m_services;
    std::array<PictureBox *, 6> m_quorl{};
};
