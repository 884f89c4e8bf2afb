#pragma once

#include "handbook/HandBook.HBData.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class QWidget;

namespace db {
class DataSet;
}

namespace handbook {

class TFREdit;
class TfmHBMain;

// Makes the editor frame of one handbook, docked into parent, editing the window's dataset.
using TEditFrameFactory = std::function<TFREdit*(TfmHBMain& owner, QWidget* parent, db::DataSet& dataSet)>;

// The editor frames by class name ("TFREdit" followed by the handbook code), as the handbook window and
// ExecuteHandBook look them up. Names compare without regard to case.
class TEditFrameRegistry {
public:
    // Adds the class or replaces its factory.
    void Register(const QString& className, TEditFrameFactory factory);
    void Unregister(const QString& className);
    bool Contains(const QString& className) const;
    // A new frame of the class, or nullptr when the class is not registered.
    TFREdit* Create(const QString& className, TfmHBMain& owner, QWidget* parent, db::DataSet& dataSet) const;
    QStringList ClassNames() const;

private:
    std::map<QString, std::pair<QString, TEditFrameFactory>> m_factories; // by upper-case name
};

// The registry of the program, holding every editor frame of the handbooks from its first use on.
TEditFrameRegistry& EditFrameRegistry();

// "TFREdit" followed by the code.
QString EditFrameClassName(const THandBookID& code);

template <typename Frame> void RegisterEditFrame(TEditFrameRegistry& registry, const QString& className)
{
    registry.Register(className, [](TfmHBMain& owner, QWidget* parent, db::DataSet& dataSet) -> TFREdit* {
        return new Frame(owner, parent, dataSet);
    });
}

} // namespace handbook
