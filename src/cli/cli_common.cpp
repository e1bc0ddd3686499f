/*
 * Turns values, messages and failures into the text forms the commands share, and runs a command
 * over its files. OneLine flattens message text for status lines and CSV cells, while VisibleText
 * is applied where text goes to the terminal. Results go to standard output and errors to standard
 * error, with ForEachFile flushing between files to keep the two in step. The functions hold no
 * state, and the printing ones leave the exit code to their caller, except UsageError, which
 * returns it.
 */
#include "cli_common.h"

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace morvik {

// Each row pairs a printed name with a pointer to the member it reads. The size is fixed at 13
// here and in the header, so a new row needs both changed; a removed row would leave a null name
// at the end.
const LayerValue kLayerValues[13] = {
    {"PIfc", &SoilLayer::PIfc},
    {"LLfc", &SoilLayer::LLfc},
    {"Gamma100", &SoilLayer::Gamma100},
    {"CoarseFactor", &SoilLayer::CoarseFactor},
    {"GammaHMean", &SoilLayer::GammaHMean},
    {"GammaHSwell", &SoilLayer::GammaHSwell},
    {"GammaHShrink", &SoilLayer::GammaHShrink},
    {"S", &SoilLayer::S},
    {"AlphaMean", &SoilLayer::AlphaMean},
    {"AlphaSwell", &SoilLayer::AlphaSwell},
    {"AlphaShrink", &SoilLayer::AlphaShrink},
    {"P", &SoilLayer::P},
    {"KoHo", &SoilLayer::KoHo},
};

// 0.1 comes out as 0.10000000000000001. The longest doubles, such as -1.7976931348623157e+308 with
// 24 characters, fit the buffer.
std::string Real17(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string OneLine(const std::string& text) {
    std::string out;
    // Set from a line break until the next character that is not blank. "a  \r\n  b" becomes "a
    // b": the first break strips the blanks behind a, the rest is skipped, and b brings one blank
    // with it. Breaks at the start or end leave no blank, and blanks inside a line stay as they
    // are.
    bool gap = false;
    for (char c : text) {
        if (c == '\r' || c == '\n' || (gap && (c == ' ' || c == '\t'))) {
            if (!gap) while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
            gap = true;
            continue;
        }
        if (gap && !out.empty()) out += ' ';
        gap = false;
        out += c;
    }
    return out;
}

std::string CsvField(const std::string& text) {
    // Plain text goes out unquoted; otherwise each quote inside is doubled, so a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string Indented(const std::string& text, const char* indent) {
    std::string out = indent;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            out += '\n';
            out += indent;
        } else {
            out += c;
        }
    }
    return VisibleText(out, true);
}

std::string RunStatusText(RunStatus status, const std::optional<InputFailure>& failure, const Message& stop,
                          const MessageSink& caught) {
    // The input failure is passed on only when the status says so and one is present; every other
    // unfinished run is described by its stop message.
    if (status != RunStatus::Completed)
        return RunFailureLine(status == RunStatus::InputFailed && failure ? &*failure : nullptr, stop);
    std::string text = "ok";
    for (size_t k = 0; k < caught.messages.size(); ++k) {
        const Message& m = caught.messages[k];
        text += (k == 0 ? " (" : "; ") + OneLine(m.title) + ": " + OneLine(m.text);
    }
    return caught.messages.empty() ? text : text + ")";
}

std::string FileStatusText(const FileError& e) {
    std::string d = OneLine(e.description);
    if (!d.empty() && d.back() == '.') d.pop_back();
    return "File Error: " + d + " (error " + std::to_string(e.number) + ")";
}

ReadResult ReadProjectArgument(const std::string& path, FileSection section, Project& p, MessageSink& sink,
                               OnFailure onFailure, LayerUnits layerUnits) {
    if (path == kStandardInput)
        return ReadProjectDescriptor(STDIN_FILENO, path, section, p, sink, onFailure, layerUnits);
    return ReadProjectFile(path, section, p, sink, onFailure, layerUnits);
}

int UsageError(const std::string& command, const std::string& reason) {
    const std::string name = command.empty() ? "morvik-cli" : "morvik-cli " + command;
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", name.c_str(), VisibleText(reason).c_str(), name.c_str());
    return 2;
}

std::optional<std::array<bool, 8>> ReadSectionList(const std::string& list) {
    std::array<bool, 8> s{};
    size_t start = 0;
    // The test is <= so that an empty last item is still looked at: "1," and "" both end in an
    // empty item and are refused. "1,2,5" sets entries 0, 1 and 4, and a repeated number just sets
    // its entry again.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        const std::string item = list.substr(start, end - start);
        if (item.size() != 1 || item[0] < '1' || item[0] > '8') return std::nullopt;
        s[item[0] - '1'] = true;
        start = end + 1;
    }
    return s;
}

std::string RunFailureLine(const InputFailure* failure, const Message& stop) {
    if (failure != nullptr)
        return "Input Error! rule " + std::to_string(failure->rule) + ": " + OneLine(failure->Message());
    return "Stopped: " + OneLine(stop.title) + ": " + OneLine(stop.text);
}

void PrintFileError(const std::string& path, const FileError& e, const char* doing) {
    // The reader's descriptions of a missing or unreachable file end with
    // the path, which the line already starts with.
    std::string message = e.description;
    const std::string tail = ": " + path;
    // The path is cut before the full stop is looked for, so a stop that stood in front of ":
    // path" goes too. A message that is nothing but the tail is kept, so the line never loses its
    // whole reason here.
    if (message.size() > tail.size() && message.compare(message.size() - tail.size(), tail.size(), tail) == 0)
        message.erase(message.size() - tail.size());
    if (!message.empty() && message.back() == '.') message.pop_back();
    if (doing != nullptr) message = std::string(doing) + ": " + message;
    std::fprintf(stderr, "morvik-cli: %s: %s (error %d)\n", VisibleText(path).c_str(),
                 VisibleText(message).c_str(), e.number);
}

void PrintFileRefusal(const std::string& path, const std::string& message) {
    std::fprintf(stderr, "morvik-cli: %s: %s\n", VisibleText(path).c_str(), VisibleText(message).c_str());
}

bool PrintSaveOutcome(const std::string& path, const FileError& e) {
    if (e.number == kErrFileAlreadyExists) {
        PrintFileRefusal(path, "already exists; use --force to replace it");
        return false;
    }
    if (e) {
        PrintFileError(path, e, "cannot write");
        return false;
    }
    // A warning does not make the save a failure; the result is still true.
    if (!e.warning.empty()) std::fprintf(stderr, "morvik-cli: warning: %s\n", VisibleText(e.warning).c_str());
    return true;
}

void PrintFileNotices(const std::string& path, const MessageSink& sink) {
    for (const Message& m : sink.messages)
        std::fprintf(stderr, "morvik-cli: %s: %s: %s\n", VisibleText(path).c_str(),
                     VisibleText(OneLine(m.title)).c_str(), VisibleText(OneLine(m.text)).c_str());
}

int ForEachFile(const std::vector<std::string>& files, bool text, bool json,
                const std::function<int(const std::string&, Json&)>& one) {
    int exitCode = 0;
    Json docs = Json::array();
    for (size_t k = 0; k < files.size(); ++k) {
        if (k > 0 && text) std::printf("\n");
        // Flushing before and after each file keeps its output in order with what it writes to
        // standard error.
        std::fflush(stdout);
        Json doc;
        exitCode = std::max(exitCode, one(files[k], doc));
        std::fflush(stdout);
        if (json) docs.push_back(std::move(doc));
    }
    if (json && docs.size() == 1) std::fputs(JsonText(docs[0]).c_str(), stdout);
    else if (json) std::fputs(JsonText({{"command", docs[0]["command"]}, {"files", docs}}).c_str(), stdout);
    return exitCode;
}

}  // namespace morvik
