#pragma once

#include <QWidget>

class QLineEdit;

namespace ui {

// The search strip of a DbGrid: one line of text that filters the grid while it is typed.
// Escape clears it; Enter and the down arrow hand the keyboard back to the grid.
class GridSearchPanel : public QWidget {
    Q_OBJECT
public:
    explicit GridSearchPanel(QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    QString text() const;
    void setText(const QString& text);

signals:
    void textChanged(const QString& text);
    void escapePressed();
    void leaveRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUi();

    QLineEdit* m_edit = nullptr;
};

} // namespace ui
