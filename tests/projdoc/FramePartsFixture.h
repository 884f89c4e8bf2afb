#pragma once

#include "ModuleFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <set>

// The register module with helpers for its filters, folders and kept settings: a frame's child by name, the keys a
// list shows, and a restart of the frame on the same session (what closing and opening the program keeps).
class FramePartsFixture : public ModuleFixture {
protected:
    template <class T> T* child(const QString& name) const
    {
        T* found = frame->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    static std::set<qint64> keys(db::DataSet& dataSet, QStringView field = u"ID")
    {
        std::set<qint64> result;
        if (!dataSet.isOpen())
            return result;
        for (dataSet.first(); !dataSet.isEof(); dataSet.next())
            result.insert(dataSet.fieldValue(field).toInt64());
        return result;
    }

    // The frame is destroyed (it saves what it keeps) and created again on the same session and data module.
    void restartFrame()
    {
        frame.reset();
        frame = std::make_unique<projdoc::TProjDoc>(*dm);
        frame->resize(1280, 800);
        frame->show();
        frame->showingChanged(true);
    }

    // The frame and the data module made anew on the same session and settings, as after closing the program.
    void restartModule()
    {
        frame.reset();
        dm.reset();
        projdoc::TProjDocContext context = projdoc::SessionContext(*manager, *common);
        context.workFolder = [this] { return work.path(); };
        dm = std::make_unique<projdoc::TProjDoc2_DM>(context);
        restartFrame();
    }

    // Lets queued work run until done answers true (at most two seconds).
    template <class Done> static bool waitFor(Done done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
};
