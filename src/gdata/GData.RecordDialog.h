#pragma once

#include <QDialog>

class QDialogButtonBox;
class QFormLayout;

namespace db {
class DataSet;
}

namespace ui {
class FieldBinder;
}

namespace gdata {

// What a record dialog is opened for.
enum TDialogMode { dmAdd = 4, dmCopy = 5, dmEdit = 6, dmDelete = 7 };

// A fixed-size dialog over one record of a dataset: "OK" posts it (a failed post has been reported and keeps the
// dialog open), any other way out cancels it.
class TGDataRecordDialog : public QDialog {
    Q_OBJECT
public:
    TGDataRecordDialog(db::DataSet& dataSet, QWidget* parent);
    ~TGDataRecordDialog() override;

    db::DataSet& DataSet() const { return m_dataSet; }
    ui::FieldBinder& Binder() const { return *m_binder; }

    void accept() override;
    void reject() override;

protected:
    QFormLayout* Form() const { return m_form; }
    // Call last in the subclass's constructor: adds the buttons and fixes the size.
    void finishLayout();

    QDialogButtonBox* m_buttons = nullptr;

private:
    db::DataSet& m_dataSet;
    ui::FieldBinder* m_binder = nullptr;
    QFormLayout* m_form = nullptr;
};

} // namespace gdata
