#pragma once

#include "controls/control.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QList>

// A captioned group frame; the controls it holds are placed relative to it.
class TGroupBox : public TControl<QGroupBox>
{
    Q_OBJECT
    T_CONTROL_GEOMETRY
    Q_PROPERTY(TFont Font READ tfont WRITE setTFont)
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(int TabOrder MEMBER m_tabOrder)
public:
    explicit TGroupBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One of a group of mutually exclusive options: a round mark and a caption
// that wraps at word boundaries, centred vertically in the option's height.
// Selecting the option that is already selected does nothing; otherwise it
// is marked, the other options of its group are cleared, it becomes the
// group's only tab stop, and then OnClick runs. The arrow keys move the
// focus between the options, round the ends; Space selects.
class TRadioButton : public TControl<QAbstractButton>
{
    Q_OBJECT
    T_CONTROL_GEOMETRY
    Q_PROPERTY(TFont Font READ tfont WRITE setTFont)
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool WordWrap MEMBER m_wordWrap)
    Q_PROPERTY(int TabOrder MEMBER m_tabOrder)
public:
    explicit TRadioButton(QWidget *parent = nullptr);

    void select();
    QList<TRadioButton *> group() const;

signals:
    void OnClick();

protected:
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QRect indicatorRect() const;
    bool m_wordWrap = false;
};
