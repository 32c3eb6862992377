// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/accessible.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>
#include <unordered_map>

namespace zorv {
namespace {

std::unordered_map<const QObject *, AccessibleFacts> &Registry() {
    static std::unordered_map<const QObject *, AccessibleFacts> facts;
    return facts;
}

class FactsAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit FactsAccessible(QWidget *widget) : QAccessibleWidget(widget) {}

    void *interface_cast(QAccessible::InterfaceType t) override {
        if (const AccessibleFacts *f = Facts(); t == QAccessible::ValueInterface && f && f->value)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The value is shown, not set: the arrows and the actions change it.
    QVariant currentValue() const override {
        const AccessibleFacts *f = Facts();
        return f && f->value ? QVariant(f->value()) : QVariant();
    }
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return currentValue(); }
    QVariant minimumValue() const override { return currentValue(); }
    QVariant minimumStepSize() const override { return 1; }

    QString text(QAccessible::Text t) const override {
        if (const AccessibleFacts *f = Facts()) {
            if (t == QAccessible::Name && f->name)
                return f->name();
            if (t == QAccessible::Description && f->description)
                return f->description();
        }
        // A button without facts for its name says its caption, as the toolkit's own would.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            if (auto *button = qobject_cast<QAbstractButton *>(widget()))
                return button->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::Role role() const override {
        if (const AccessibleFacts *f = Facts(); f && f->role != QAccessible::NoRole)
            return f->role;
        if (auto *button = qobject_cast<QAbstractButton *>(widget()))
            return button->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
        if (qobject_cast<QLabel *>(widget()))
            return QAccessible::StaticText;
        return QAccessibleWidget::role();
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (auto *button = qobject_cast<QAbstractButton *>(widget())) {
            s.checkable = button->isCheckable();
            s.checked = button->isChecked();
            s.pressed = button->isDown();
        }
        return s;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (const AccessibleFacts *f = Facts(); f && widget()->isEnabled()) {
            if (f->press)
                names << pressAction();
            if (f->increase)
                names << increaseAction();
            if (f->decrease)
                names << decreaseAction();
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override {
        const AccessibleFacts *f = Facts();
        if (!f || !widget()->isEnabled()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (action == pressAction() && f->press)
            f->press();
        else if (action == increaseAction() && f->increase)
            f->increase();
        else if (action == decreaseAction() && f->decrease)
            f->decrease();
        else
            QAccessibleWidget::doAction(action);
    }

  private:
    const AccessibleFacts *Facts() const {
        auto at = Registry().find(object());
        return at == Registry().end() ? nullptr : &at->second;
    }
};

QAccessibleInterface *FactsFactory(const QString &, QObject *object) {
    if (!object || !object->isWidgetType() || !Registry().contains(object))
        return nullptr;
    return new FactsAccessible(static_cast<QWidget *>(object));
}

} // namespace

void SetAccessibleFacts(QWidget *widget, AccessibleFacts facts) {
    static const bool installed = [] {
        QAccessible::installFactory(FactsFactory);
        return true;
    }();
    (void)installed;
    const bool known = Registry().contains(widget);
    Registry()[widget] = std::move(facts);
    if (!known)
        QObject::connect(widget, &QObject::destroyed, [widget] { Registry().erase(widget); });
    // An interface the toolkit made before the facts were given would hide them: it goes, and the
    // next question makes one that knows them.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    if (iface && !dynamic_cast<FactsAccessible *>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    else if (known)
        AccessibleNameChanged(widget);
}

void AccessibleNameChanged(QWidget *widget) {
    if (!widget || !QAccessible::isActive())
        return;
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void AccessibleValueChanged(QWidget *widget) {
    AccessibleNameChanged(widget);
    if (!widget || !QAccessible::isActive())
        return;
    auto at = Registry().find(widget);
    if (at == Registry().end() || !at->second.value)
        return;
    QAccessibleValueChangeEvent event(widget, at->second.value());
    QAccessible::updateAccessibility(&event);
}

} // namespace zorv
