#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace swivelton::uninstall {

// Every message of the helper: a plain box with an OK button on top of the helper's windows, captioned with the
// application title. Tests answer them in advance, so no test ever blocks on a box.
class MessageBox {
public:
    static void show(QWidget* parent, const QString& text);

    // While set, answer receives the text of each box instead of the box being shown; an empty function ends that.
    static void setAnswerer(std::function<void(const QString& text)> answer);

private:
    static std::function<void(const QString&)> s_answerer;
};

} // namespace swivelton::uninstall
