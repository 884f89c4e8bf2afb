#pragma once

#include "db/DynVars.h"
#include "db/Value.h"

#include <QComboBox>

class QToolButton;

namespace db {
class Transaction;
}

namespace ui {

// A combo box whose list comes from a select text: each item shows the caption column and keeps the key column
// as its data (KeyRole). Its settings are named values, the properties "SQLText" (the select), "SQLCond" (a
// condition joined by AND to the select's WHERE clause), "CaptionFieldName", "KeyFieldName" and "HandBookCode";
// every other named value binds the statement parameter of its name (as a value, never as text in the SQL):
//
//   combo->setProperty("SQLText", "SELECT distinct CH_GROUPNAME from RV01_ORDERINGROUP order BY CH_GROUPNAME");
//   combo->setProperty("SQLCond", "FK_OBJECT_ID=:OBJECT_ID");
//   combo->setProperty("CaptionFieldName", "CH_GROUPNAME");
//   combo->setProperty("OBJECT_ID", objectId);      // any other property is a parameter
//   combo->fill(readTransaction);
//
// A property set with another name (setProperty or setParam) is a parameter; names compare without regard to case.
// The optional handbook button ("…") only reports handBookRequested; opening the handbook is the window's business.
class LookupCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString HandBookCode READ handBookCode WRITE setHandBookCode)
    Q_PROPERTY(QString KeyFieldName READ keyFieldName WRITE setKeyFieldName)
    Q_PROPERTY(QString SQLText READ sqlText WRITE setSqlText)
    Q_PROPERTY(QString SQLCond READ sqlCond WRITE setSqlCond)
    Q_PROPERTY(QString CaptionFieldName READ captionFieldName WRITE setCaptionFieldName)

public:
    static constexpr int KeyRole = Qt::UserRole;

    explicit LookupCombo(QWidget* parent = nullptr);

    QString handBookCode() const { return text(u"HandBookCode"); }
    void setHandBookCode(const QString& code) { m_vars.set(u"HandBookCode", code); }
    QString keyFieldName() const { return text(u"KeyFieldName"); }
    void setKeyFieldName(const QString& field) { m_vars.set(u"KeyFieldName", field); }
    QString sqlText() const { return text(u"SQLText"); }
    void setSqlText(const QString& sql) { m_vars.set(u"SQLText", sql); }
    QString sqlCond() const { return text(u"SQLCond"); }
    void setSqlCond(const QString& condition) { m_vars.set(u"SQLCond", condition); }
    QString captionFieldName() const { return text(u"CaptionFieldName"); }
    void setCaptionFieldName(const QString& field) { m_vars.set(u"CaptionFieldName", field); }

    // Every named value: the five settings and the parameters.
    db::DynVars& dynVars() { return m_vars; }
    const db::DynVars& dynVars() const { return m_vars; }
    void setParam(QStringView name, db::Value value) { m_vars.set(name, std::move(value)); }

    // Runs the select on the transaction and puts one item per row: the caption column's text, the key column as
    // data (with only one of the two names set, only that one is filled). The item whose key equals selectedKey
    // becomes current (the last one when keys repeat); none when no key matches. The change signals stay quiet
    // while the items are replaced; the final choice of the current item sends them as usual. A column name
    // the select does not have raises a db::Error, as does the statement.
    void fill(db::Transaction& transaction, const db::Value& selectedKey = {});

    void addKeyItem(const QString& caption, const db::Value& key);
    // The key of an item (null when the item has none).
    db::Value keyAt(int index) const;
    // The current item's key, or the empty parameter when no item is chosen (so a caller storing it sets nothing).
    db::Value currentKey() const;
    // The item whose key has the same text, -1 when none (a null key matches none).
    int findKey(const db::Value& key) const;
    // Makes that item current; false (and nothing chosen) when no item has the key.
    bool selectKey(const db::Value& key);

    void setHandBookButtonVisible(bool visible);
    QToolButton* handBookButton() const { return m_handBookButton; }

signals:
    void handBookRequested();
    // After fill() replaced the items and chose the current one.
    void filled();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString text(QStringView name) const { return m_vars.value(name).toString(); }
    void placeHandBookButton();

    db::DynVars m_vars;
    QToolButton* m_handBookButton = nullptr;
};

} // namespace ui
