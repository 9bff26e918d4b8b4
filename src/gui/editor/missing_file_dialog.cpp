#include "gui/editor/missing_file_dialog.h"

#include "gui/common/file_dialog.h"
#include "gui/common/notice_text.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace swivelton {

QList<MissingFileDialog::Choice> MissingFileDialog::s_choices;

namespace {

QPlainTextEdit* memo(const QString& objectName, const QString& text, QWidget* parent, const QRect& geometry,
                     int pixelSize) {
    QPlainTextEdit* edit = NoticeTextArea(parent, objectName, geometry);
    edit->setPlainText(text);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    if (pixelSize > 0) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(pixelSize);
        edit->setFont(font);
    }
    return edit;
}

} // namespace

MissingFileDialog::MissingFileDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("MissingFileDialog"));
    setWindowTitle(QStringLiteral("Swivelton Configuration File Not Found"));
    setFixedSize(378, 313);
    memo(QStringLiteral("Memo1"),
         QStringLiteral(
             "You have asked Swivelton to launch automatically \nwith Windows and run the configuration file:"),
         this, QRect(8, 8, 362, 44), 14);
    Memo3 = memo(QStringLiteral("Memo3"), {}, this, QRect(8, 56, 362, 40), 0);
    memo(QStringLiteral("Memo2"), QStringLiteral("This file could not be found; what do you want to do?"), this,
         QRect(8, 100, 362, 24), 14);
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    group->setGeometry(8, 128, 362, 132);
    QFont small = group->font();
    small.setPointSizeF(7.5);
    group->setFont(small);
    RadioButton1 =
        new QRadioButton(QStringLiteral("&Browse for the file manually and correct startup file location."), group);
    RadioButton2 =
        new QRadioButton(QStringLiteral("&Delete the startup entry for this configuration file and exit."), group);
    RadioButton3 = new QRadioButton(QStringLiteral("&Ignore this error for now and exit Swivelton."), group);
    int top = 8;
    for (QRadioButton* button : {RadioButton1, RadioButton2, RadioButton3}) {
        button->setGeometry(8, top, 346, 38);
        top += 40;
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setGeometry(151, 276, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

MissingFileDialog::Answer MissingFileDialog::ask(const std::string& name) {
    Memo3->setPlainText(QString::fromStdString(name));
    RadioButton3->setChecked(true);
    Answer answer;
    if (!s_choices.isEmpty()) {
        answer.choice = s_choices.takeFirst();
    } else {
        exec();
        answer.choice = RadioButton1->isChecked()   ? Choice::Browse
                        : RadioButton2->isChecked() ? Choice::Delete
                                                    : Choice::Ignore;
    }
    if (answer.choice == Choice::Browse) {
        const QFileInfo missing(QString::fromStdString(name));
        FileDialog::Options options;
        options.title = QStringLiteral("Browse for Configuration File");
        options.folder = missing.absolutePath();
        options.fileName = missing.fileName();
        options.filter = QStringLiteral("Swivelton Configuration files (*.tni)");
        options.defaultSuffix = QStringLiteral("tni");
        answer.file = FileDialog::getOpenFileName(this, options).toStdString();
    }
    return answer;
}

void MissingFileDialog::setNextChoice(Choice choice) {
    s_choices << choice;
}

} // namespace swivelton
