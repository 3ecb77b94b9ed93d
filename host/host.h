// The one door from the modeller's core to a user interface: the editor's lines, message boxes, the text
// prompt, the hint lines, the main window's caption, the picture's repaint and the few controls the core
// switches. The Qt shell implements it with widgets, HeadlessHost with plain records for the CLI and tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class Answer { Yes, No, Cancel };

class Host {
public:
    virtual ~Host() = default;

    // Editor lines, UTF-8. The view returned by Line stays valid until the next call on the host.
    virtual int LineCount() const = 0;
    virtual std::string_view Line(int index) = 0;
    virtual void ReplaceLine(int index, std::string_view text) = 0;
    // Puts the caret on the line and scrolls the editor so that it is visible.
    virtual void RevealLine(int index) = 0;
    // The line where the run stopped, with its message, shown beside the text until the line changes or the
    // next run starts; -1 (at the start of a run): none.
    virtual void MarkErrorLine(int line, std::string_view message) = 0;
    virtual void ColourScript() = 0;

    // Modal message boxes with the platform's standard captions.
    virtual void ShowError(std::string_view message) = 0;
    virtual void ShowWarning(std::string_view message) = 0;
    virtual bool AskYesNo(std::string_view question) = 0;
    virtual Answer AskYesNoCancel(std::string_view question) = 0;
    // An input query: returns whether OK was pressed; *answer holds the edited text (initial when cancelled).
    virtual bool AskText(std::string_view caption, std::string_view prompt, std::string_view initial,
                         std::string* answer) = 0;

    // Main window: caption (the whole title) and the two hint lines above the editor.
    virtual void SetCaption(std::string_view text) = 0;
    virtual void SetHintLines(std::string_view upper, std::string_view lower) = 0;  // in black
    virtual void SetHintLinesRed() = 0;

    // Drawing window.
    virtual void RepaintPicture() = 0;
    virtual void ResetAnimationSlider(int maxPosition) = 0;  // range 0..max, position 0, made visible
    virtual int AnimationSliderPosition() const = 0;
    virtual void SetAnimationEnabled(bool enabled) = 0;  // "Planche animation" and the slider together
    virtual void SetCutButtonsEnabled(bool enabled) = 0;  // "1 vue coupée" and "coupées"
    // The "Historique" button: its caption (lines separated by "\r") and text colour (0x00BBGGRR).
    virtual void SetHistoryButton(std::string_view caption, uint32_t colour) = 0;
};

// The host the core talks to; set once by the program (or a test) before the first run.
Host& TheHost();
void SetHost(Host* host);
