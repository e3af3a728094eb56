#pragma once

// A spin box that takes any whole number typed and holds it within its
// range: a larger or smaller number becomes the nearer bound, and a field
// left without a number (emptied, or only a sign) becomes NoNumberValue,
// when the editing ends (Enter, or the focus leaving). A plain QSpinBox
// refuses the keys that would leave its range instead, so that typing 5000
// into a box of 1 to 3600 leaves 500. Used by the settings dialog's beacon
// delay.

#include <QSpinBox>

class TClampingSpinBox : public QSpinBox {
 public:
  TClampingSpinBox(int Minimum, int Maximum, int NoNumberValue, QWidget* Parent = nullptr);

 protected:
  QValidator::State validate(QString& Text, int& Pos) const override;
  void fixup(QString& Text) const override;
  int valueFromText(const QString& Text) const override;

 private:
  int NoNumberValue;
};
