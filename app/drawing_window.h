// The drawing window (TForm2): the picture in a scroll box and, in a panel on its left, every control that
// changes how the model is seen. A tool window that only closes with the program.
#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QToolButton;
class PictureWidget;
class TForm1;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    // The creation sequence: bitmap, command-line file, placement, first drawing.
    TForm2(TForm1* mainWindow, const QStringList& arguments);

    int PanelWidth() const;
    void RepaintPicture();
    void ResetHistoryButton();
    // The program is ending: the window may close now.
    void AllowClose() { closeAllowed_ = true; }

    void ApplyViewAngles(float longitude, float latitude, float roll);
    void ViewBarsChanged();

    // Handlers of the controls.
    void StandardViewClick(int view);  // a StandardView
    void RadioGroup1Click(int item);
    void CheckBox2Click();
    void CheckBox1Click();
    void PanClick(int dx, int dy);
    void Button7Click();
    void ZoomClick(bool in);
    void Button8Click();
    void BitBtn3Click();
    void SpeedButton4Click();
    void ScrollBar6Change();

    QToolButton* SpeedButton5;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton7;
    QToolButton* SpeedButton9;
    QToolButton* SpeedButton8;
    QScrollBar* ScrollBar1;
    QScrollBar* ScrollBar2;
    QScrollBar* ScrollBar3;
    QGroupBox* RadioGroup1;
    QButtonGroup* RadioGroup1Items;
    QPushButton* Button5;
    QPushButton* Button3;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button6;
    QPushButton* Button4;
    QCheckBox* CheckBox2;
    QToolButton* SpeedButton4;
    QScrollBar* ScrollBar6;
    QToolButton* BitBtn8;
    QToolButton* BitBtn6;
    QToolButton* BitBtn2;
    QToolButton* BitBtn7;
    QPushButton* Button7;
    QToolButton* BitBtn5;
    QToolButton* BitBtn4;
    QPushButton* Button8;
    QPushButton* BitBtn3;
    QLabel* Label4;
    QCheckBox* CheckBox1;
    QScrollBar* ScrollBar5;
    QScrollBar* ScrollBar4;
    QLabel* Label5;
    QScrollArea* ScrollBox1;
    PictureWidget* Image1;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildPanel();
    void ConnectControls();

    TForm1* mainWindow_;
    QWidget* panel_ = nullptr;
    bool angleSyncGuard_ = false;
    bool closeAllowed_ = false;
};
