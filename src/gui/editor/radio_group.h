#pragma once

#include <QGroupBox>

class QButtonGroup;

namespace swivelton {

// A framed group of radio buttons with one chosen item, addressed by its index.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& title, const QStringList& items, QWidget* parent = nullptr);

    // -1 when no item is chosen.
    int itemIndex() const;
    // An index outside the items chooses none.
    void setItemIndex(int index);

signals:
    void itemIndexChanged();

private:
    QButtonGroup* m_buttons;
};

} // namespace swivelton
