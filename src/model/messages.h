// The core reports caught computation failures here; a front end shows them
// (message boxes on the desktop, lines on the command line).
#pragma once

#include <string>
#include <vector>

namespace morvik {

// The title of a box whose message names none: the program's name.
inline constexpr const char* kProgramTitle = "MORVIK 1.5";

// None: a box with no icon (input errors, "Change depth of added layer.").
enum class MessageIcon { Information, Exclamation, Critical, Question, None };

struct Message {
    std::string title;
    std::string text;  // lines separated by "\r" or "\n" as the message says
    MessageIcon icon = MessageIcon::Information;
};

struct MessageSink {
    std::vector<Message> messages;
    void Report(std::string title, std::string text, MessageIcon icon) {
        messages.push_back({std::move(title), std::move(text), icon});
    }
};

}  // namespace morvik
