// The host without a display.
#include "host/headless_host.h"

#include <algorithm>

int HeadlessHost::LineCount() const { return static_cast<int>(lines.size()); }

// The view points into lines, valid as the Host contract states until the next call.
std::string_view HeadlessHost::Line(int index) { return lines[static_cast<size_t>(index)]; }

void HeadlessHost::ReplaceLine(int index, std::string_view text) { lines.Replace(static_cast<size_t>(index), text); }

// The line is only recorded; there is no caret to move.
void HeadlessHost::RevealLine(int index) { revealedLine = index; }

void HeadlessHost::MarkErrorLine(int line, std::string_view message)
{
    // -1, the value given at the start of a run, means no line is marked.
    errorLine = line;
    errorLineMessage = message;
}

// Only the calls are counted, so tests can check that a colouring was asked for.
void HeadlessHost::ColourScript() { ++colourings; }

void HeadlessHost::ShowError(std::string_view message)
{
    // Message boxes are recorded in order and take no prepared answer.
    messages.push_back({RecordedMessage::Error, std::string(message)});
}

void HeadlessHost::ShowWarning(std::string_view message)
{
    messages.push_back({RecordedMessage::Warning, std::string(message)});
}

bool HeadlessHost::AskYesNo(std::string_view question)
{
    // The question is recorded before an answer is taken. Only the text "Oui" gives true, the
    // answer's confirmed flag is not read, and an empty list gives false.
    messages.push_back({RecordedMessage::YesNo, std::string(question)});
    if (answers.empty()) return false;
    const PreparedAnswer answer = answers.front();
    answers.pop_front();
    return answer.text == "Oui";
}

Answer HeadlessHost::AskYesNoCancel(std::string_view question)
{
    messages.push_back({RecordedMessage::YesNoCancel, std::string(question)});
    // An empty list, or a text other than "Oui" or "Non", gives Cancel.
    if (answers.empty()) return Answer::Cancel;
    const PreparedAnswer answer = answers.front();
    answers.pop_front();
    if (answer.text == "Oui") return Answer::Yes;
    if (answer.text == "Non") return Answer::No;
    return Answer::Cancel;
}

bool HeadlessHost::AskText(std::string_view, std::string_view prompt, std::string_view initial, std::string* answer)
{
    messages.push_back({RecordedMessage::Prompt, std::string(prompt)});
    // A prepared answer that is not confirmed is used up and acts as Cancel: the initial text
    // comes back with false, as from a cancelled dialog. An empty list does the same without using
    // anything up.
    if (answers.empty() || !answers.front().confirmed) {
        if (!answers.empty()) answers.pop_front();
        *answer = initial;
        return false;
    }
    *answer = answers.front().text;
    answers.pop_front();
    return true;
}

void HeadlessHost::SetCaption(std::string_view text)
{
    // captionSet tells an empty caption that was set apart from no caption at all.
    caption = text;
    captionSet = true;
}

void HeadlessHost::SetHintLines(std::string_view upper, std::string_view lower)
{
    hintUpper = upper;
    hintLower = lower;
    // Setting the lines turns them back to black, so SetHintLinesRed must follow this call to show
    // them red.
    hintRed = false;
}

void HeadlessHost::SetHintLinesRed() { hintRed = true; }

void HeadlessHost::RepaintPicture() { ++repaints; }

void HeadlessHost::ResetAnimationSlider(int maxPosition)
{
    // As the Host contract states, the range becomes 0..maxPosition, the position 0 and the slider
    // visible.
    sliderMax = maxPosition;
    sliderPosition = 0;
    sliderVisible = true;
}

int HeadlessHost::AnimationSliderPosition() const { return sliderPosition; }

void HeadlessHost::SetAnimationEnabled(bool enabled) { animationEnabled = enabled; }

void HeadlessHost::SetCutButtonsEnabled(bool enabled) { cutButtonsEnabled = enabled; }

void HeadlessHost::SetHistoryButton(std::string_view caption, uint32_t colour)
{
    historyCaption = caption;
    historyColour = colour;
}

// The position is clamped as a user would meet it: with sliderMax 10, 15 gives 10 and -3 gives 0.
void HeadlessHost::MoveSlider(int position) { sliderPosition = std::clamp(position, 0, sliderMax); }
