#pragma once
#include "support/ui_recorder.h"
#include <QList>
#include <QStringList>

class QAbstractItemView;
class QWidget;

// What a clerk finds wrong on a shown screen at its present size, each fault naming its
// widget: text cut off (elided or clipped) in a grid cell, a grid header, a box, a label or a
// button; an input box or a grid column without a caption; an amount without its two
// decimals (four for an amount per unit) or with the noise of a binary fraction. Every page
// of a tab widget is looked at.
QStringList ScreenFaults(QWidget* screen);
// The same, for one grid or tree.
QStringList ItemViewFaults(QAbstractItemView* view);
// Message boxes a clerk cannot read: an empty text, or one without a Chinese word.
QStringList MessageFaults(const QList<RecordedMessage>& messages);
// A widget as a fault names it: its object name or class, with its caption or text.
QString DescribeWidget(const QWidget* w);
