// The about box (TAboutBox): the program's icon, name and version date, and an OK button.
#pragma once

#include <QDialog>

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

// The program's icon, drawn rather than shipped: a shaded box.
QPixmap ProgramIcon(int size);
