#pragma once

#include "gdata/GData.Module.h"

#include <QDialog>
#include <QFont>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class DbGrid;
class FieldBinder;
} // namespace ui

namespace gdata {

// "Поля отчета": the values of the report fields with their fonts. Every post is stored at once.
class TReportFieldForm : public QDialog {
    Q_OBJECT
public:
    // Asks for a font starting from the given one; nothing when the user cancels.
    using FontChooser = std::function<std::optional<QFont>(const QFont& initial)>;

    explicit TReportFieldForm(TGDataModule& module, QWidget* parent = nullptr);
    ~TReportFieldForm() override;

    void SetFontChooser(FontChooser chooser) { m_chooseFont = std::move(chooser); }

    // The row's font from the template's default with its non-null font columns applied.
    QFont RowFont(int row) const;
    // Chooses a font for the current row and stores it ("Шрифт").
    void ChooseFont();
    // Sets the row's font (null: the template's own) and posts.
    void SetFieldFont(const std::optional<QFont>& font);
    // Puts the chosen user's family name into the value.
    void UserChosen(int index);

private:
    void setupUi();
    void showRowTexts();
    void updateButtons();

    TGDataModule& m_module;
    ui::FieldBinder* m_binder = nullptr;
    FontChooser m_chooseFont;
    bool m_editable = true;
    ui::DbGrid* m_grid = nullptr;
    QPlainTextEdit* m_valueEdit = nullptr;
    QPushButton* m_fontButton = nullptr;
    QPushButton* m_clearFontButton = nullptr;
    QComboBox* m_usersBox = nullptr;
    QPushButton* m_postButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QLabel* m_defaultValueLabel = nullptr;
    QLabel* m_descriptionLabel = nullptr;
    QLabel* m_readOnlyLabel = nullptr;
    QPushButton* m_closeButton = nullptr;
};

// Opens the report field values of the module's issue modally.
void ShowReportFieldForm(TGDataModule& module, QWidget* parent);

} // namespace gdata
