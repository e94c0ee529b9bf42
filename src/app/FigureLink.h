#pragma once

#include <QLabel>

// A status figure that opens the report behind it: while active it is
// underlined, shows the pointing hand, takes focus from Tab and answers a
// click, Enter and Space. Its text stays plain text.
class FigureLink : public QLabel {
    Q_OBJECT

public:
    explicit FigureLink(QWidget* parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return mActive; }

Q_SIGNALS:
    void activated();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool mActive = false;
};
