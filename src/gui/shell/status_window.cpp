#include "gui/shell/status_window.h"

#include "gui/common/notice_text.h"

#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtMath>

namespace swivelton {

namespace {

const QSize DesignSize(515, 54);
// The longest status text the walks write ("Skipping " and 76 characters of a line).
constexpr int WidestStatusCharacters = 85;

} // namespace

// One line of fixed-pitch text that is shortened in the middle, never cut off, when the window is too narrow for
// it, so the program's name at the end of a path stays readable.
class StatusLine : public QLabel {
public:
    explicit StatusLine(QWidget* parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        // Any width will do: the text is shortened to fit.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    void setWholeText(const QString& text) {
        m_wholeText = text;
        showElided();
    }
    const QString& wholeText() const { return m_wholeText; }

    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(QString(WidestStatusCharacters, QLatin1Char('M'))), lineHeight()};
    }
    QSize minimumSizeHint() const override { return {0, lineHeight()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        showElided();
    }
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            showElided();
    }

private:
    // The text's own height: the font's rounded ascent and descent can be a pixel short of it, cutting the descenders.
    int lineHeight() const { return qCeil(QFontMetricsF(font()).height()); }
    void showElided() { setText(fontMetrics().elidedText(m_wholeText, Qt::ElideMiddle, contentsRect().width())); }

    QString m_wholeText;
};

StatusWindow::StatusWindow(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), m_panel(new QFrame(this)),
      m_progressBar(new QProgressBar(m_panel)), m_statusLine(new StatusLine(m_panel)),
      m_waitLine(new StatusLine(m_panel)), m_stopButton(new QPushButton(tr("Stop"), m_panel)),
      m_traceFile(qEnvironmentVariable("SWIVELTON_STATUS_TRACE")) {
    setObjectName(QStringLiteral("StatusWindow"));
    // Never shown without a title bar, but window lists and tools still name it.
    setWindowTitle(tr("Swivelton: Terminating Processes"));

    m_panel->setObjectName(QStringLiteral("panel"));
    m_panel->setFrameShape(QFrame::Box);
    m_panel->setFrameShadow(QFrame::Plain);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setTextVisible(false);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    m_statusLine->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_waitLine->setObjectName(QStringLiteral("waitLine"));
    // The status line sets the window's width; a long window title here is shortened instead.
    m_waitLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_stopButton->setObjectName(QStringLiteral("stopButton"));
    m_stopButton->setAutoDefault(false);
    connect(m_stopButton, &QPushButton::clicked, this, &StatusWindow::stopAsked);

    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(5, 6, 5, 5);
    panelLayout->setSpacing(2);
    panelLayout->addWidget(m_progressBar);
    panelLayout->addWidget(m_statusLine);
    auto* waitRow = new QHBoxLayout;
    waitRow->addWidget(m_waitLine, 1);
    waitRow->addWidget(m_stopButton);
    panelLayout->addLayout(waitRow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 3, 2, 1);
    layout->addWidget(m_panel);
}

void StatusWindow::setProgress(int percent) {
    m_progressBar->setValue(percent);
}

void StatusWindow::setStatusText(const QString& text) {
    if (text != m_statusLine->wholeText())
        trace("status", text);
    m_statusLine->setWholeText(text);
}

void StatusWindow::setWaitText(const QString& text) {
    if (text != m_waitLine->wholeText())
        trace("wait", text);
    m_waitLine->setWholeText(text);
}

QString StatusWindow::waitText() const {
    return m_waitLine->wholeText();
}

void StatusWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        emit stopAsked();
    else
        QWidget::keyPressEvent(event);
}

void StatusWindow::trace(const char* kind, const QString& text) const {
    if (m_traceFile.isEmpty())
        return;
    QFile file(m_traceFile);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(QByteArray(kind) + ' ' + text.toUtf8() + '\n');
}

QString StatusWindow::statusText() const {
    return m_statusLine->wholeText();
}

int StatusWindow::progress() const {
    return m_progressBar->value();
}

void StatusWindow::showCentred() {
    // Wide enough for the longest status text where the screen allows; the line is shortened beyond that.
    layout()->activate();
    const int widest = layout()->sizeHint().width();
    sizeAndCentre(*this, DesignSize.expandedTo(QSize(widest, 0)));
    show();
    raise();
    // Esc reaches the window only while it has the keyboard.
    activateWindow();
}

} // namespace swivelton
