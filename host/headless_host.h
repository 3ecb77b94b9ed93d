// The host without a display, for sivek-cli and the tests: editor lines held compactly, message boxes recorded
// in order, prompts answered from a list of prepared answers, and the labels and controls kept as values.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/script_lines.h"

struct RecordedMessage {
    enum Kind { Error, Warning, YesNo, YesNoCancel, Prompt, Information } kind;
    std::string text;
};

struct PreparedAnswer {
    bool confirmed;
    std::string text;  // for AskText; for questions "Oui", "Non" or "Annuler"
};

class HeadlessHost : public Host {
public:
    ScriptLines lines;
    std::vector<RecordedMessage> messages;
    std::deque<PreparedAnswer> answers;  // taken from the front; none left: cancel (or "Non")
    std::string caption;
    bool captionSet = false;
    std::string hintUpper;
    std::string hintLower;
    bool hintRed = false;
    int revealedLine = -1;
    int errorLine = -1;
    std::string errorLineMessage;
    int colourings = 0;
    int repaints = 0;
    int sliderMax = 0;
    int sliderPosition = 0;
    bool sliderVisible = false;
    bool animationEnabled = false;
    bool cutButtonsEnabled = true;
    std::string historyCaption = "Historique";
    uint32_t historyColour = 0;

    int LineCount() const override;
    std::string_view Line(int index) override;
    void ReplaceLine(int index, std::string_view text) override;
    void RevealLine(int index) override;
    void MarkErrorLine(int line, std::string_view message) override;
    void ColourScript() override;
    void ShowError(std::string_view message) override;
    void ShowWarning(std::string_view message) override;
    bool AskYesNo(std::string_view question) override;
    Answer AskYesNoCancel(std::string_view question) override;
    bool AskText(std::string_view caption, std::string_view prompt, std::string_view initial,
                 std::string* answer) override;
    void SetCaption(std::string_view text) override;
    void SetHintLines(std::string_view upper, std::string_view lower) override;
    void SetHintLinesRed() override;
    void RepaintPicture() override;
    void ResetAnimationSlider(int maxPosition) override;
    int AnimationSliderPosition() const override;
    void SetAnimationEnabled(bool enabled) override;
    void SetCutButtonsEnabled(bool enabled) override;
    void SetHistoryButton(std::string_view caption, uint32_t colour) override;

    // Moves the slider as a user would: clamped to its range.
    void MoveSlider(int position);
};
