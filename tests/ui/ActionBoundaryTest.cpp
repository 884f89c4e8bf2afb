/*
 * Checks ui::runAction as the point where every exception thrown by an action stops. It returns
 * true only when the action finishes, passes each exception first to the handler installed with
 * ui::setExceptionHandler, and shows in an error box captioned "Ошибка", over the action's window,
 * whatever that handler declines. ScriptedDialogs scripts and records the boxes. LayerHandlerScope
 * swaps in a counting handler for one case and puts the earlier one back when it ends, so each
 * case starts from the same handler.
 */
#include "ui/ActionBoundary.h"

#include "support/ui/ScriptedDialogs.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

namespace {

// Stand-ins for the exceptions of the database layer: one the error dialog shows, one that ends quietly.
struct LayerError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct LayerSilentAbort {};

// Installs a handler that takes the layer's exceptions, as the database layer will, and counts them.
class LayerHandlerScope {
public:
    // The lambda captures this, so the counters it bumps are those of this scope. Returning true
    // tells the boundary the exception is dealt with. Returning false, as for std::runtime_error
    // or the thrown int, hands it back to be shown in a box.
    LayerHandlerScope()
        : m_previous(ui::setExceptionHandler([this](std::exception_ptr error, QWidget* parent) {
            try {
                std::rethrow_exception(error);
            } catch (const LayerError&) {
                ++errors;
                lastParent = parent;
                return true;
            } catch (const LayerSilentAbort&) {
                ++aborts;
                return true;
            } catch (...) {
                return false;
            }
        }))
    {
    }
    // Restoring on destruction keeps one case's handler from reaching the next case or the next
    // test.
    ~LayerHandlerScope() { ui::setExceptionHandler(std::move(m_previous)); }

    int errors = 0;
    int aborts = 0;
    QWidget* lastParent = nullptr;

private:
    ui::ExceptionHandler m_previous;
};

// One row of the table: the action, whether runAction should report it finished, the box texts
// expected in order, and how often the layer handler should see each of its two exception types.
struct BoundaryCase {
    const char* what;
    std::function<void()> action;
    bool completes;
    QStringList errorBoxes;
    int layerErrors;
    int layerAborts;
};

TEST(ActionBoundaryTest, EveryExceptionEndsAtTheBoundaryAndIsShownOnce)
{
    // In the last case the inner runAction shows the logic_error and returns false, which the
    // outer action ignores. So the outer call still returns true and exactly one box appears.
    const std::vector<BoundaryCase> cases = {
        {"action that completes", [] {}, true, {}, 0, 0},
        {"std::exception is shown in an error box",
         [] { throw std::runtime_error("Файл отчета не найден."); }, false, {QStringLiteral("Файл отчета не найден.")},
         0, 0},
        {"the layer's error goes to its handler only", [] { throw LayerError("deadlock"); }, false, {}, 1, 0},
        {"the layer's silent abort ends quietly", [] { throw LayerSilentAbort{}; }, false, {}, 0, 1},
        {"an exception of no known type", [] { throw 42; }, false, {QStringLiteral("Неизвестная ошибка")}, 0, 0},
        {"an inner boundary has shown it; the outer action goes on",
         [] { ui::runAction(nullptr, [] { throw std::logic_error("внутренняя"); }); }, true,
         {QStringLiteral("внутренняя")}, 0, 0},
    };
    QWidget window;
    for (const BoundaryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Built inside the loop so that each case gets fresh counters and a fresh dialog script.
        LayerHandlerScope layer;
        vntest::ScriptedDialogs dialogs;
        for (const QString& text : c.errorBoxes)
            dialogs.expectError(text);

        EXPECT_EQ(ui::runAction(&window, c.action), c.completes);

        EXPECT_EQ(dialogs.shownTexts(), c.errorBoxes);
        for (const ui::Prompt& prompt : dialogs.shown())
            EXPECT_EQ(prompt.caption, QStringLiteral("Ошибка"));
        EXPECT_EQ(layer.errors, c.layerErrors);
        EXPECT_EQ(layer.aborts, c.layerAborts);
        // Only the LayerError branch records the parent, so it is checked only where such an error
        // was expected.
        if (c.layerErrors > 0) {
            EXPECT_EQ(layer.lastParent, &window);
        }
    }
}

TEST(ActionBoundaryTest, ErrorBoxGoesOverTheActionsWindow)
{
    QWidget window;
    vntest::ScriptedDialogs dialogs;
    dialogs.expectError();
    EXPECT_FALSE(ui::runAction(&window, [] { throw std::runtime_error("x"); }));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].parent, &window);
}

TEST(ActionBoundaryTest, AFailingHandlerStillLetsTheErrorBeShown)
{
    // The handler itself throws here. runAction must still return false and show the action's own
    // message, not the handler's.
    auto previous = ui::setExceptionHandler([](std::exception_ptr, QWidget*) -> bool {
        throw std::runtime_error("handler broke");
    });
    vntest::ScriptedDialogs dialogs;
    dialogs.expectError(QStringLiteral("исходная ошибка"));

    EXPECT_FALSE(ui::runAction(nullptr, [] { throw std::runtime_error("исходная ошибка"); }));

    // There is no scope object in this test, so the earlier handler is put back by hand.
    ui::setExceptionHandler(std::move(previous));
}

} // namespace
