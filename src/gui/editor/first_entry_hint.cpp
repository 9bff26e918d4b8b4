/*
 * Builds the hint's text for one of two kinds and shows it as a window whose only result is the
 * state of one check box. The constructor turns the plain text into HTML once for the label, while
 * each showing passes the same plain text to the base class. The kind is fixed at construction, so
 * label and passed text stay in step. The window can be shown repeatedly, and the box is not reset
 * in between.
 */
#include "gui/editor/first_entry_hint.h"

#include "ui_first_entry_hint.h"

namespace swivelton {

namespace {

// Paragraphs wrap at the window's width; a list item keeps its number at the left with its text indented.
QString hintHtml(const QString& text) {
    QString html;
    // The text "a\n\nb" becomes the paragraph a, a spacer, the paragraph b and another spacer,
    // which the chop after the loop removes. Even an empty text yields one part, so there is a
    // last spacer to remove.
    for (const QString& paragraph : text.split(QStringLiteral("\n\n"))) {
        for (const QString& line : paragraph.split(QLatin1Char('\n'))) {
            const QString trimmed = line.trimmed();
            // Tested on the untrimmed line, because the leading blanks mark a list item. A
            // translation that drops them loses the indent.
            const bool listItem = line.startsWith(QLatin1Char(' '));
            html += listItem ? QStringLiteral("<p style=\"margin-left:24px; margin-top:0; margin-bottom:0\">")
                             : QStringLiteral("<p style=\"margin-top:0; margin-bottom:0\">");
            html += trimmed.toHtmlEscaped() + QStringLiteral("</p>");
        }
        html += QStringLiteral("<p style=\"margin:0\">&nbsp;</p>");
    }
    html.chop(QStringLiteral("<p style=\"margin:0\">&nbsp;</p>").size());
    return html;
}

} // namespace

FirstEntryHint::FirstEntryHint(Kind kind, QWidget* parent)
    // The two hints differ by a few pixels in their initial sizes.
    : NoticeWindow(parent, kind == Kind::Program ? QSize(452, 232) : QSize(453, 235), Qt::WindowStaysOnTopHint,
                   Sizing::Resizable),
      m_kind(kind), m_ui(std::make_unique<Ui::FirstEntryHint>()) {
    m_ui->setupUi(this);
    // Set after setupUi, which gives a window without a name the one from its form.
    setObjectName(kind == Kind::Program ? QStringLiteral("FirstProgramHint") : QStringLiteral("FirstProcessHint"));
    m_ui->hintText->setText(hintHtml(text(kind)));
    setAnswerButton(m_ui->okButton, QMessageBox::Ok);
}

// Defined here because the unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
FirstEntryHint::~FirstEntryHint() = default;

QString FirstEntryHint::text(Kind kind) {
    const QString common = tr("The most common way to use Swivelton is to specify a set of background programs / "
                              "processes which should toggle between being Terminated and being Launched.");
    if (kind == Kind::Program)
        return common + QStringLiteral("\n\n") + tr("The easiest way to do this is to:") + QLatin1Char('\n') +
               tr("    1) Close the Run Program Entry dialog and instead add a Terminate Process Entry.") +
               QLatin1Char('\n') + tr("    2) Choose the process to terminate from the list of running processes") +
               QLatin1Char('\n') + tr("    3) Check the \"Add a Program Entry Automatically\" option.") +
               QStringLiteral("\n\n") +
               tr("This will save you from having to manually locate the program and will automatically create an "
                  "entry to launch the program in addition to an entry to terminate it.");
    return common + QStringLiteral("\n\n") + tr("The easiest way to do this is to:") + QStringLiteral("\n\n") +
           tr("    1) Choose the process to terminate from the list of running processes, by clicking on the folder "
              "icon in the upper right hand corner.") +
           QLatin1Char('\n') + tr("    2) Check the \"Add a Program Entry Automatically\" option.") +
           QStringLiteral("\n\n") +
           tr("This will save you from having to manually locate the program, and will automatically create an "
              "entry to launch the program in addition to an entry to terminate it.");
}

bool FirstEntryHint::ask() {
    // The answer button is not looked at: the box counts however the window was closed.
    showAndWait(text(m_kind), nullptr);
    return m_ui->dontShowAgain->isChecked();
}

bool FirstEntryHint::askOver(QWidget& entryDialog) {
    // show() returns at once, so the entry dialog is already visible when the hint opens; it is
    // hidden again before the answer goes back.
    entryDialog.show();
    const bool dontShowAgain = ask();
    entryDialog.hide();
    return dontShowAgain;
}

} // namespace swivelton
