#pragma once

#include "projdoc/ProjDoc.RecordEditor.h"

namespace projdoc {

class TProjDoc2_DM;

// The object editor: names, customer, the name of the next level, whether the object shows branches and
// buildings, a comment, and (when an object is edited) who may do what with it.
class TfrmEditObject : public TRecordEditor {
    Q_OBJECT
public:
    // The editor works on dm's list of this level.
    TfrmEditObject(TProjDoc2_DM& dm, QWidget* parent = nullptr);

private:
    QWidget* createMainPage();
};

// Adds or edits the current object of the register in the object editor. Objects are not deleted here (the data
// module frees them), so eaDeleteRecord does nothing. True when a row was posted.
bool EditObject(TProjDoc2_DM& dm, TExecuteAction Action);

} // namespace projdoc
