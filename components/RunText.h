/*
 * Declares the moving caption widget, its settings and its mouse callbacks. Setters that change
 * the look request a repaint, while those for steps, repeats and speed only affect later ticks. A
 * subclass can replace the drawing through Paint() and read the progress through StepCount() and
 * RepeatCount().
 */
#pragma once

#include "platform/events.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

class QTimer;
class TCanvas;

enum TDirect { diLeftToRight, diRightToLeft, diTopToBottom, diBottomToTop };
enum TStyleLabel { slNormal, slLowered, slRaised };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A strip that shows its caption as one line on a plain background and, while
// active, moves it across itself in Steps steps of Speed milliseconds each.
class TRunningText : public QWidget
{
    Q_OBJECT

public:
    explicit TRunningText(QWidget *parent = nullptr);

    bool Active() const { return FActive; }
    void SetActive(bool value);
    TDirect Direct() const { return FDirect; }
    void SetDirect(TDirect value);
    TStyleLabel StyleLabel() const { return FStyleLabel; }
    void SetStyleLabel(TStyleLabel value);
    // Passes to run before the motion stops by itself; ignored while Continuous is set.
    quint16 NumRepeat() const { return FNumRepeat; }
    void SetNumRepeat(quint16 value) { FNumRepeat = value; }
    bool Continuous() const { return FContinuous; }
    void SetContinuous(bool value) { FContinuous = value; }
    int Steps() const { return FSteps; }
    void SetSteps(int value);
    int Speed() const { return FSpeed; }
    // Clamped to 1 to 1000 milliseconds per step.
    void SetSpeed(int value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout value);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    QColor Color() const { return FColor; }
    void SetColor(const QColor &value);
    QFont Font() const { return font(); }
    void SetFont(const QFont &value) { setFont(value); }
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor &value);

    // Each callback may be left empty; the handlers test it before calling.
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

protected:
    void TimerTick();
    // Called for every paint event. An override has to cover the whole widget, since the
    // constructor declares its painting opaque, and can call this version to get the standard
    // frame.
    virtual void Paint();
    int StepCount() const { return FStepCount; }
    int RepeatCount() const { return FRepeatCount; }

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QImage Frame() const;
    void PaintText(TCanvas &canvas, int X, int Y, const QString &text) const;
    int PassSteps() const;

    // Owned by the widget as its QObject parent, so it needs no delete.
    QTimer *FTimer;
    // Passes finished since the last change of Active; it does not rise while FContinuous is set.
    int FRepeatCount = 0;
    bool FActive = false;
    TDirect FDirect = diLeftToRight;
    TStyleLabel FStyleLabel = slNormal;
    TTextLayout FLayout = tlTop;
    int FSpeed = 100;
    quint16 FNumRepeat = 0;
    bool FContinuous = false;
    int FSteps = 100;
    // Steps done in the current pass, back to 0 when the pass ends. It can exceed FSteps for a
    // while if that is lowered, so Frame() caps it.
    int FStepCount = 0;

    QString FCaption;
    TAlignment FAlignment = taCenter;
    QColor FColor;
    QColor FFontColor;
    // True from a left press until the release or double click that uses it up.
    bool FClicked = false;
};
