#include "content/course_order.h"

namespace zorv {

Text FilterCourseOrder(Text order, const Text &alphabet) {
    // Walk a copy and delete the first occurrence of each missing character, so a missing
    // character that occurs twice loses both occurrences and the rest keep their order.
    const Text walked = order;
    for (char32_t c : walked) {
        if (Pos(c, alphabet) == 0)
            order.erase(order.find(c), 1);
    }
    // Lessons take each character once; a repeated letter in the order file keeps its first place.
    Text once;
    for (char32_t c : order) {
        if (Pos(c, once) == 0)
            once += c;
    }
    return once;
}

CourseOrderLoad LoadCourseOrder(const ContentFolder &folder, int keyboardNo, std::string alphabetFileName,
                                const AlphabetTables &previous) {
    CourseOrderLoad result;
    result.AlphabetFileName = std::move(alphabetFileName);
    const CodePage page = CodePageOfKeyboard(keyboardNo);

    LinesRead file = folder.ReadLines(OrderFileName);
    if (file.status == ReadStatus::Failed) {
        result.error = file.error;
        return result;
    }
    if (file.status == ReadStatus::Missing) {
        std::string written =
            folder.WriteFile(OrderFileName, Utf8Encode(content::DefaultCourseOrder) + "\r\n");
        // The built-in order needs no file, so a content folder that cannot be written to
        // (an installed, read-only one) still gives a working course.
        if (!written.empty())
            result.warnings.push_back(std::string(OrderFileName) + " could not be created: " + written);
        else
            result.orderFileCreated = true;
        result.CourseOrder = content::DefaultCourseOrder;
        result.AlphabetFileName = "eng.txt";
    } else {
        const int lineCount = static_cast<int>(file.lines.size());
        for (int i = 1; i <= keyboardNo; ++i) {
            // Reading at the end of the file gives an empty line.
            result.CourseOrder = i <= lineCount ? Decode(file.lines[i - 1], page) : Text{};
            const bool atEnd = i >= lineCount;
            if (atEnd && i < keyboardNo) {
                result.CourseOrder = content::DefaultCourseOrder;
                result.AlphabetFileName = "Eng.Txt";
                break;
            }
        }
    }
    result.CourseOrder += content::Digits + content::Signs;

    AlphabetRead alphabet = LoadAlphabet(folder, result.AlphabetFileName, page);
    result.warnings.insert(result.warnings.end(), alphabet.warnings.begin(), alphabet.warnings.end());
    switch (alphabet.status) {
    case ReadStatus::Failed:
        result.error = alphabet.error;
        return result;
    case ReadStatus::Missing:
        result.message = alphabet.message;
        result.tables = previous;
        break;
    case ReadStatus::Ok:
        result.tables = std::move(alphabet.tables);
        result.alphabetLoaded = true;
        break;
    }
    result.CourseOrder = FilterCourseOrder(std::move(result.CourseOrder), result.tables.Alphabet);
    return result;
}

} // namespace zorv
