#pragma once

#include "base/Result.h"
#include "workflow/WayBill.Context.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QLineEdit;
class QTextEdit;

namespace common {
class TdmCommonDatasets;
}

namespace workflow {

// What a print request asks for: the issue, the copies, the note, the minutes it may wait for the object's other
// albums (0: it does not wait) and the group.
struct TPrintBillDraft {
    qint64 issueId = 0;
    int copies = 0;
    QString note;
    int waitMinutes = 0;
    QString group;
};

// The lines of the name box: the object; the branch and the building only where the object shows those levels; the
// album; "Выпуск " and the issue number.
struct TPrintBillNames {
    QString object;
    bool branchShown = false;
    QString branch;
    bool buildingShown = false;
    QString building;
    QString album;
    QString issueNumber;
};
QStringList PrintBillNameLines(const TPrintBillNames& names);

// Raises the request through rsp_ins_printbill. A note or group longer than the server keeps is refused with its
// message before anything is sent; a database refusal goes on to the caller (after the error dialog showed it).
[[nodiscard]] vn::Status CreatePrintBill(common::TdmCommonDatasets& common, const TPrintBillDraft& draft);

// The dialog "Заявка на печать" for one issue. OK raises the request (aclCreatePrintBill) and closes the dialog only
// when the request was made, so nothing typed is lost to a refusal.
class TEditPrintBill : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxNoteLength = 4000;
    static constexpr int kMaxGroupLength = 100;
    static const QString kCopiesCaption;

    TEditPrintBill(common::TdmCommonDatasets& common, TPrintBillIssue issue, QWidget* parent = nullptr);
    ~TEditPrintBill() override;

    // The preset values and the name box of the issue.
    void FormShow();
    // The request as the dialog holds it now.
    TPrintBillDraft Draft() const;

    QAction* aclCreatePrintBill = nullptr;
    QTextEdit& NameBox() const { return *reAlbumName; }
    QPlainTextEdit& Note() const { return *mmPBText; }
    QSpinBox& Copies() const { return *seCopies; }
    QLineEdit& Group() const { return *edGroup; }
    QRadioButton& NoWait() const { return *rbNoWait; }
    QRadioButton& Wait() const { return *rbWait; }
    QSpinBox& Minutes() const { return *seMinutes; }
    QPushButton& OkButton() const { return *bbOk; }

private:
    void setupUi();
    void aclCreatePrintBillExecute();
    // False, with a message naming the box, while the copies (or, when waiting, the minutes) are no whole number
    // of the box's range: nothing is created from a value that does not convert.
    bool numbersTyped() const;

    common::TdmCommonDatasets& m_common;
    TPrintBillIssue m_issue;
    QTextEdit* reAlbumName = nullptr;
    QPlainTextEdit* mmPBText = nullptr;
    QSpinBox* seCopies = nullptr;
    QLineEdit* edGroup = nullptr;
    QRadioButton* rbNoWait = nullptr;
    QRadioButton* rbWait = nullptr;
    QSpinBox* seMinutes = nullptr;
    QPushButton* bbOk = nullptr;
    QPushButton* bbCancel = nullptr;
};

// Shows the dialog modally for the register's current issue (nothing without one) and frees it; exec runs it
// (QDialog::exec when empty).
void ShowEditPrintBill(const TWayBillContext& context, const std::function<int(QDialog&)>& exec = {});

} // namespace workflow
