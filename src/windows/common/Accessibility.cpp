#include "windows/common/Accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabBar>
#include <QTableView>

namespace {
QString withoutMnemonic(QString text) {
  // "&&" is a literal ampersand; a lone "&" marks the mnemonic letter.
  text.replace(QLatin1String("&&"), QString(QChar(0xE000)));
  text.remove(QLatin1Char('&'));
  text.replace(QChar(0xE000), QLatin1Char('&'));
  return text.simplified();
}

// Parts of a composite control (a list's header and scroll bars, a cell
// being edited, a combo box's popup, a tab bar's scroll arrows, a menu bar's
// overflow button) are spoken as part of their control.
bool isPartOfAnotherControl(const QWidget* widget, const QWidget* window) {
  for (const QWidget* parent = widget->parentWidget(); parent && parent != window; parent = parent->parentWidget()) {
    if (qobject_cast<const QAbstractItemView*>(parent) || qobject_cast<const QComboBox*>(parent) ||
        qobject_cast<const QTabBar*>(parent) || qobject_cast<const QMenuBar*>(parent))
      return true;
  }
  return false;
}

// The label or button whose row the field shares, nearest to its left.
QWidget* captionBeside(const QWidget* field) {
  const QWidget* parent = field->parentWidget();
  if (!parent) return nullptr;
  const QRect box = field->geometry();
  QWidget* nearest = nullptr;
  for (QWidget* sibling : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!qobject_cast<QLabel*>(sibling) && !qobject_cast<QAbstractButton*>(sibling)) continue;
    const QRect caption = sibling->geometry();
    const bool sameRow = caption.top() <= box.center().y() && box.center().y() <= caption.bottom();
    if (!sameRow || caption.right() > box.left()) continue;
    if (!nearest || caption.right() > nearest->geometry().right()) nearest = sibling;
  }
  return nearest;
}

QString captionText(const QWidget* caption) {
  if (const auto* label = qobject_cast<const QLabel*>(caption)) return withoutMnemonic(label->text());
  if (const auto* button = qobject_cast<const QAbstractButton*>(caption)) return withoutMnemonic(button->text());
  return {};
}

QString headings(const QAbstractItemView* view) {
  const QAbstractItemModel* model = view->model();
  if (!model) return {};
  const auto* table = qobject_cast<const QTableView*>(view);
  const QHeaderView* header = table ? table->horizontalHeader() : view->findChild<QHeaderView*>();
  if (header && header->isHidden()) return {};
  QStringList texts;
  for (int column = 0; column < model->columnCount(); ++column) {
    const QString text = model->headerData(column, Qt::Horizontal).toString().simplified();
    if (!text.isEmpty()) texts << text;
  }
  return texts.join(QStringLiteral(", "));
}

void nameField(QWidget* field) {
  QWidget* caption = captionBeside(field);
  if (!caption) return;
  if (auto* label = qobject_cast<QLabel*>(caption)) label->setBuddy(field);
  if (field->accessibleName().isEmpty()) field->setAccessibleName(captionText(caption));
}

void prepareList(QAbstractItemView* view) {
  if (view->accessibleName().isEmpty()) {
    QString name = headings(view);
    if (name.isEmpty()) name = view->toolTip();
    view->setAccessibleName(name);
  }
  if (!(view->focusPolicy() & Qt::TabFocus)) view->setFocusPolicy(Qt::StrongFocus);
  // In a grid nobody types into, Tab moves on; the arrow keys move between cells.
  if (auto* table = qobject_cast<QTableView*>(view);
      table && table->editTriggers() == QAbstractItemView::NoEditTriggers)
    table->setTabKeyNavigation(false);
}
}  // namespace

void nameForAccessibility(QWidget* window) {
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (isPartOfAnotherControl(widget, window) || qobject_cast<QHeaderView*>(widget)) continue;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      if (!(button->focusPolicy() & Qt::TabFocus)) button->setFocusPolicy(Qt::StrongFocus);
      if (button->text().isEmpty() && button->accessibleName().isEmpty()) button->setAccessibleName(button->toolTip());
    } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
      prepareList(view);
    } else if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget)) {
      nameField(widget);
    }
  }
}
