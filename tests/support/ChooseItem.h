#pragma once

// The operator's choice of a list item in a window test: the list's
// activated signal, which setting the selection from the program never
// gives.

#include <QComboBox>
#include <QTest>

inline void ChooseItem(QComboBox* list, const QString& text) {
  const int index = list->findText(text);
  QVERIFY2(index >= 0, qPrintable(text));
  list->setCurrentIndex(index);
  emit list->activated(index);
}
