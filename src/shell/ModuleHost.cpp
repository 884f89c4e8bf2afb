/*
 * Keeps one frame per module class, all stacked in the same grid cell, so only visibility decides
 * which one is seen. GetModuleFrame finds or creates a frame, ShowModule shows one and hides the
 * rest, and showingChanged fires only when a frame's visibility actually changes. QueryClose asks
 * the shown frame first, and the destructor deletes every frame.
 */
#include "shell/ModuleHost.h"

#include <QGridLayout>
#include <QMouseEvent>

namespace shell {

TModuleHost::TModuleHost(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QGridLayout(this))
{
    setObjectName(QStringLiteral("ModuleHost"));
    m_layout->setContentsMargins(0, 0, 0, 0);
}

TModuleHost::~TModuleHost()
{
    FreeModuleFrames();
}

session::TModuleFrame* TModuleHost::GetModuleFrame(const session::TModuleClass& moduleClass)
{
    for (session::TModuleFrame* frame : FModuleFrames) {
        // typeid on the dereferenced frame gives its dynamic type, so a subclass of the requested
        // class does not match.
        if (std::type_index(typeid(*frame)) == moduleClass.type)
            return frame;
    }
    // The unique_ptr owns the frame until it is listed, so a throw from parenting, layout or
    // push_back frees it.
    std::unique_ptr<session::TModuleFrame> frame = moduleClass.create();
    frame->hide();
    frame->setParent(this);
    m_layout->addWidget(frame.get(), 0, 0);
    FModuleFrames.push_back(frame.get());
    return frame.release();
}

void TModuleHost::ShowModule(const session::TModuleClass* moduleClass)
{
    session::TModuleFrame* shown = moduleClass ? GetModuleFrame(*moduleClass) : nullptr;
    if (shown)
        showFrame(shown);
    for (session::TModuleFrame* frame : FModuleFrames) {
        if (frame != shown)
            hideFrame(frame);
    }
}

bool TModuleHost::QueryClose()
{
    // The copy lets the shown frame move to the front without reordering FModuleFrames.
    std::vector<session::TModuleFrame*> frames = FModuleFrames;
    if (session::TModuleFrame* shown = ShownFrame()) {
        std::erase(frames, shown);
        frames.insert(frames.begin(), shown);
    }
    for (session::TModuleFrame* frame : frames) {
        if (!frame->queryClose())
            return false;
    }
    return true;
}

void TModuleHost::FreeModuleFrames()
{
    while (!FModuleFrames.empty()) {
        // Popping before delete keeps the list free of the dying frame while its destructor runs.
        session::TModuleFrame* frame = FModuleFrames.back();
        FModuleFrames.pop_back();
        delete frame;
    }
}

session::TModuleFrame* TModuleHost::ShownFrame() const
{
    for (session::TModuleFrame* frame : FModuleFrames) {
        if (!frame->isHidden())
            return frame;
    }
    return nullptr;
}

void TModuleHost::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void TModuleHost::showFrame(session::TModuleFrame* frame)
{
    const bool wasHidden = frame->isHidden();
    frame->show();
    // Only a real hidden-to-shown change notifies, so re-showing the current frame sends nothing.
    if (wasHidden)
        frame->showingChanged(true);
}

void TModuleHost::hideFrame(session::TModuleFrame* frame)
{
    if (frame->isHidden())
        return;
    frame->hide();
    frame->showingChanged(false);
}

} // namespace shell
