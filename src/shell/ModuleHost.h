#pragma once

#include "session/ModuleFrame.h"

#include <QWidget>

#include <vector>

class QGridLayout;

namespace shell {

// The area of the main window where the module frames lie, each filling it. A frame is created on first use and
// lives until FreeModuleFrames (or the host) ends; switching modules only shows and hides frames.
class TModuleHost : public QWidget {
    Q_OBJECT

public:
    explicit TModuleHost(QWidget* parent = nullptr);
    ~TModuleHost() override;

    // The frame of exactly this class, created (hidden) when there is none yet. When setting up a new frame
    // raises, the frame is freed and the exception passes on.
    session::TModuleFrame* GetModuleFrame(const session::TModuleClass& moduleClass);
    // Shows the frame of the class (shown again when it already is), then hides every other frame; with none,
    // hides every frame.
    void ShowModule(const session::TModuleClass* moduleClass);
    // Before the program closes: every frame may ask about its unsaved edits (the shown one first); false as soon as
    // one wants the program kept open.
    bool QueryClose();
    // Frees every frame, the last created first.
    void FreeModuleFrames();

    const std::vector<session::TModuleFrame*>& ModuleFrames() const { return FModuleFrames; }
    // The frame shown, or null.
    session::TModuleFrame* ShownFrame() const;

signals:
    // A click on the area itself, where no frame is shown.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    static void showFrame(session::TModuleFrame* frame);
    static void hideFrame(session::TModuleFrame* frame);

    QGridLayout* m_layout;
    std::vector<session::TModuleFrame*> FModuleFrames;
};

} // namespace shell
