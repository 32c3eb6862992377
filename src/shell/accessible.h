// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader learns about our own controls beyond what the toolkit can tell: the role of
// a spin button made of two arrows, a name that carries the value the control stands for and is
// worked out whenever it is asked (so it is never stale, whoever changed the value), a
// description, and the actions a screen reader can trigger (press, increase, decrease).
//
//   SetAccessibleFacts(widget, facts)   gives `widget` these facts for as long as it lives
//   AccessibleNameChanged(widget)       tells screen readers that the name has changed
//   AccessibleValueChanged(widget)      tells them that the value (and with it the name) has changed
//
// Unset parts keep what the toolkit says for the widget.
#include <QAccessible>
#include <QString>
#include <functional>

class QWidget;

namespace zorv {

struct AccessibleFacts {
    QAccessible::Role role = QAccessible::NoRole; // NoRole: the widget's own
    std::function<QString()> name;
    std::function<QString()> description;
    std::function<void()> press;
    std::function<void()> increase;
    std::function<void()> decrease;
    // The number a spin control stands for. Screen readers speak a focused spin control anew when
    // its value changes; a name change alone they do not speak from this toolkit.
    std::function<double()> value;
};

void SetAccessibleFacts(QWidget *widget, AccessibleFacts facts);
void AccessibleNameChanged(QWidget *widget);
void AccessibleValueChanged(QWidget *widget);

} // namespace zorv
