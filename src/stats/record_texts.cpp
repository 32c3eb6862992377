// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/record_texts.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>
#include <string>

#include "content/code_page.h"
#include "content/language_file.h"
#include "content/program_texts.h"

namespace zorv {
namespace {

using Table = std::array<const char32_t *, RecordTextCount>;

// The position in the table decides which RecordText an entry serves: BuiltInRecordTexts puts
// entry i into slot i + 1, so a new text goes to the same place in all four tables. An entry too
// many does not compile; one too few leaves a null pointer at the end, from which no Text can be
// built. Neighbouring literals without a comma between them form one entry. The numbers after %
// choose the value, so a translation may place them in another order, while a % not followed by
// such a number is printed as it is.
const Table English = {
    U"Statistics",
    U"Character",
    U"Answers",
    U"Right, last 7 days",
    U"Right, all time",
    U"Median reaction, ms",
    U"Most often taken for",
    U"Right answers per day",
    U"Real speed per group run",
    U"% right",
    U"Characters per minute",
    U"Export as CSV…",
    U"Close",
    U"The record was exported to %1.",
    U"The record could not be exported: %1",
    U"These files will be replaced: %1",
    U"The record cannot be read: %1",
    U"Weakest",
    U"The answer record was damaged. It was kept as %1 and a new record was started.",
    U"The answer record %1 is locked by another program. Training goes on; the answers are written when it is free.",
    U"The disk of the answer record %1 is full. Training goes on; the answers are written when there is room.",
    U"The answer record %1 was written by a newer version of the program and is left as it is. Training goes on "
    U"without it.",
    U"The answer record %1 cannot be used (%2). Training goes on without it.",
    U"Your copy:",
    U"Check",
    U"%1 % right",
    U"%1 wrong, %2 missed, %3 extra",
    U"Wrong answers: %1",
    U"Missed, and taken for: %1",
    U"group %1, character %2: sent %3, copied %4",
    U"group %1, character %2: sent %3, not copied",
    U"group %1, before character %2: copied %3, not sent",
    U"group %1, after character %2: copied %3, not sent",
    U"Hide the groups until Check",
    U"The groups are hidden until you check your copy.",
    U"The choice could not be saved: %1",
    U"no data yet",
    U"Reading the record…",
    U"Exporting the record…",
    U"Cancel",
    U"The export was cancelled; no file was replaced.",
    U"Export record…",
    U"Import record…",
    U"Answer records",
    U"All files",
    U"The answer record was exported to %1 (entries: %2).",
    U"Entries added to the answer record from %1: %2.",
    U"The answer record already holds every entry of %1; nothing was added.",
    U"%1 cannot be read (%2); nothing was imported.",
    U"%1 is no answer record of this program; nothing was imported.",
    U"%1 is damaged or cut short (%2); nothing was imported.",
    U"%1 is too large for an answer record; nothing was imported.",
    U"%1 was written by a newer version of the program; nothing was imported.",
    U"Nothing was imported: the answer record cannot be written now (%2).",
    U"Importing the record…",
    U"Due today",
    U"Due for review",
    U"Nothing is due for review yet.",
    U"Today: %1 — %2",
    U"Tomorrow: %1 — %2",
    U"In %1 days: %2 — %3",
    U"%1 is the answer record itself; choose another file to export to.",
    U"Characters",
    U"Right per attempt",
    U"Speed per attempt",
    U"Words per minute",
    U"High scores",
    U"Date",
    U"Right",
    U"Mean speed, wpm",
    U"Fastest, wpm",
    U"Items",
    U"Reaction times",
    U"Up to %1 ms: %2 (%3 %)",
    U"Slower than %1 ms: %2 (%3 %)",
    U"Median: %1 ms",
    U"Speed per sending",
    U"Timing error per sending",
    U"% timing error",
    U"Latest sendings",
    U"Decoded",
    U"Timing error",
};

// Entries match the English ones by position, not by source line, as long texts wrap at different
// places. Two entries that read alike, such as the two of "Zeichen", still serve different slots
// and both have to stay.
const Table German = {
    U"Statistik",
    U"Zeichen",
    U"Antworten",
    U"Richtig, letzte 7 Tage",
    U"Richtig, insgesamt",
    U"Reaktionszeit (Median), ms",
    U"Am häufigsten verwechselt mit",
    U"Richtige Antworten pro Tag",
    U"Tatsächliches Tempo je Gruppenlauf",
    U"% richtig",
    U"Zeichen pro Minute",
    U"Als CSV exportieren…",
    U"Schließen",
    U"Die Aufzeichnung wurde nach %1 exportiert.",
    U"Die Aufzeichnung konnte nicht exportiert werden: %1",
    U"Diese Dateien werden ersetzt: %1",
    U"Die Aufzeichnung kann nicht gelesen werden: %1",
    U"Schwache",
    U"Die Antwortaufzeichnung war beschädigt. Sie wurde als %1 aufbewahrt, und eine neue wurde begonnen.",
    U"Die Antwortaufzeichnung %1 ist von einem anderen Programm gesperrt. Das Training geht weiter; die Antworten "
    U"werden geschrieben, sobald sie frei ist.",
    U"Der Datenträger der Antwortaufzeichnung %1 ist voll. Das Training geht weiter; die Antworten werden "
    U"geschrieben, sobald Platz ist.",
    U"Die Antwortaufzeichnung %1 stammt von einer neueren Programmversion und bleibt unverändert. Das Training geht "
    U"ohne sie weiter.",
    U"Die Antwortaufzeichnung %1 kann nicht benutzt werden (%2). Das Training geht ohne sie weiter.",
    U"Ihre Mitschrift:",
    U"Prüfen",
    U"%1 % richtig",
    U"%1 falsch, %2 fehlend, %3 zu viel",
    U"Falsche Antworten: %1",
    U"Nicht erkannt, und gehalten für: %1",
    U"Gruppe %1, Zeichen %2: gesendet %3, mitgeschrieben %4",
    U"Gruppe %1, Zeichen %2: gesendet %3, nicht mitgeschrieben",
    U"Gruppe %1, vor Zeichen %2: mitgeschrieben %3, nicht gesendet",
    U"Gruppe %1, nach Zeichen %2: mitgeschrieben %3, nicht gesendet",
    U"Gruppen bis zum Prüfen verbergen",
    U"Die Gruppen bleiben verborgen, bis Sie Ihre Mitschrift prüfen.",
    U"Die Einstellung konnte nicht gespeichert werden: %1",
    U"noch keine Daten",
    U"Die Aufzeichnung wird gelesen…",
    U"Die Aufzeichnung wird exportiert…",
    U"Abbrechen",
    U"Der Export wurde abgebrochen; keine Datei wurde ersetzt.",
    U"Aufzeichnung exportieren…",
    U"Aufzeichnung importieren…",
    U"Antwortaufzeichnungen",
    U"Alle Dateien",
    U"Die Antwortaufzeichnung wurde nach %1 exportiert (Einträge: %2).",
    U"Aus %1 in die Antwortaufzeichnung übernommene Einträge: %2.",
    U"Die Antwortaufzeichnung enthält schon jeden Eintrag aus %1; nichts wurde hinzugefügt.",
    U"%1 kann nicht gelesen werden (%2); nichts wurde importiert.",
    U"%1 ist keine Antwortaufzeichnung dieses Programms; nichts wurde importiert.",
    U"%1 ist beschädigt oder unvollständig (%2); nichts wurde importiert.",
    U"%1 ist zu groß für eine Antwortaufzeichnung; nichts wurde importiert.",
    U"%1 wurde von einer neueren Version des Programms geschrieben; nichts wurde importiert.",
    U"Nichts wurde importiert: Die Antwortaufzeichnung kann gerade nicht geschrieben werden (%2).",
    U"Die Aufzeichnung wird importiert…",
    U"Heute",
    U"Zur Wiederholung fällig",
    U"Noch ist nichts zur Wiederholung fällig.",
    U"Heute: %1 — %2",
    U"Morgen: %1 — %2",
    U"In %1 Tagen: %2 — %3",
    U"%1 ist die Antwortaufzeichnung selbst; wählen Sie eine andere Datei für den Export.",
    U"Zeichen",
    U"Richtig je Durchgang",
    U"Tempo je Durchgang",
    U"Wörter pro Minute",
    U"Bestenliste",
    U"Datum",
    U"Richtig",
    U"Mittleres Tempo, WpM",
    U"Höchstes Tempo, WpM",
    U"Aufgaben",
    U"Reaktionszeiten",
    U"Bis %1 ms: %2 (%3 %)",
    U"Langsamer als %1 ms: %2 (%3 %)",
    U"Median: %1 ms",
    U"Tempo je Sendung",
    U"Zeitfehler je Sendung",
    U"% Zeitfehler",
    U"Letzte Sendungen",
    U"Erkannt",
    U"Zeitfehler",
};

// The literals are UTF-32, so these texts do not depend on the code page with which
// ReadRecordTexts decodes a language file.
const Table Russian = {
    U"Статистика",
    U"Знак",
    U"Ответов",
    U"Верно за 7 дней",
    U"Верно за всё время",
    U"Медиана реакции, мс",
    U"Чаще всего путается с",
    U"Верные ответы по дням",
    U"Реальная скорость групп",
    U"% верно",
    U"Знаков в минуту",
    U"Экспорт в CSV…",
    U"Закрыть",
    U"Журнал ответов сохранён в %1.",
    U"Журнал ответов не удалось сохранить: %1",
    U"Эти файлы будут заменены: %1",
    U"Журнал ответов не читается: %1",
    U"Слабые",
    U"Журнал ответов был повреждён. Он сохранён как %1, начат новый журнал.",
    U"Журнал ответов %1 занят другой программой. Занятия продолжаются; ответы будут записаны, когда он "
    U"освободится.",
    U"Диск журнала ответов %1 заполнен. Занятия продолжаются; ответы будут записаны, когда появится место.",
    U"Журнал ответов %1 записан более новой версией программы и оставлен без изменений. Занятия продолжаются без "
    U"него.",
    U"Журнал ответов %1 недоступен (%2). Занятия продолжаются без него.",
    U"Ваша запись:",
    U"Проверить",
    U"Верно %1 %",
    U"неверно %1, пропущено %2, лишних %3",
    U"Неверных ответов: %1",
    U"Не узнаны, и за что приняты: %1",
    U"группа %1, знак %2: передан %3, записан %4",
    U"группа %1, знак %2: передан %3, не записан",
    U"группа %1, перед знаком %2: записан %3, не передавался",
    U"группа %1, после знака %2: записан %3, не передавался",
    U"Скрывать группы до проверки",
    U"Группы скрыты, пока вы не проверите свою запись.",
    U"Настройку не удалось сохранить: %1",
    U"данных пока нет",
    U"Журнал ответов читается…",
    U"Журнал ответов экспортируется…",
    U"Отмена",
    U"Экспорт отменён; ни один файл не заменён.",
    U"Экспорт записи ответов…",
    U"Импорт записи ответов…",
    U"Записи ответов",
    U"Все файлы",
    U"Запись ответов экспортирована в %1 (записей: %2).",
    U"Добавлено в запись ответов из %1 (записей: %2).",
    U"Запись ответов уже содержит всё из %1; ничего не добавлено.",
    U"Файл %1 не читается (%2); ничего не импортировано.",
    U"%1 — не запись ответов этой программы; ничего не импортировано.",
    U"Файл %1 повреждён или обрезан (%2); ничего не импортировано.",
    U"Файл %1 слишком велик для записи ответов; ничего не импортировано.",
    U"Файл %1 записан более новой версией программы; ничего не импортировано.",
    U"Ничего не импортировано: запись ответов сейчас недоступна (%2).",
    U"Импорт записи…",
    U"Сегодня",
    U"К повторению",
    U"Повторять пока нечего.",
    U"Сегодня: %1 — %2",
    U"Завтра: %1 — %2",
    U"Через %1 дн.: %2 — %3",
    U"%1 — это сама запись ответов; выберите для экспорта другой файл.",
    U"Знаки",
    U"Верно по попыткам",
    U"Скорость по попыткам",
    U"Слов в минуту",
    U"Лучшие результаты",
    U"Дата",
    U"Верно",
    U"Средняя скорость, слов/мин",
    U"Наибольшая скорость, слов/мин",
    U"Заданий",
    U"Время реакции",
    U"До %1 мс: %2 (%3 %)",
    U"Медленнее %1 мс: %2 (%3 %)",
    U"Медиана: %1 мс",
    U"Скорость по передачам",
    U"Ошибка ритма по передачам",
    U"% ошибки ритма",
    U"Последние передачи",
    U"Распознано",
    U"Ошибка ритма",
};

// In "(%%3)" the first % is followed by no number and stays, then %3 is filled, so a share of 15
// reads "(%15)" with the sign in front.
const Table Turkish = {
    U"İstatistik",
    U"Karakter",
    U"Cevap",
    U"Doğru, son 7 gün",
    U"Doğru, tüm zamanlar",
    U"Tepki süresi (medyan), ms",
    U"En sık karıştırılan",
    U"Günlük doğru cevaplar",
    U"Grup çalışmalarında gerçek hız",
    U"% doğru",
    U"Dakikada karakter",
    U"CSV olarak dışa aktar…",
    U"Kapat",
    U"Kayıt %1 klasörüne aktarıldı.",
    U"Kayıt dışa aktarılamadı: %1",
    U"Bu dosyalar değiştirilecek: %1",
    U"Kayıt okunamıyor: %1",
    U"En zayıf",
    U"Cevap kaydı bozuktu. %1 olarak saklandı ve yeni bir kayıt başlatıldı.",
    U"Cevap kaydı %1 başka bir program tarafından kilitli. Çalışma sürüyor; kayıt serbest kalınca cevaplar "
    U"yazılacak.",
    U"Cevap kaydı %1 diskinde yer kalmadı. Çalışma sürüyor; yer açılınca cevaplar yazılacak.",
    U"Cevap kaydı %1 programın daha yeni bir sürümüyle yazılmış ve olduğu gibi bırakıldı. Çalışma kayıt olmadan "
    U"sürüyor.",
    U"Cevap kaydı %1 kullanılamıyor (%2). Çalışma kayıt olmadan sürüyor.",
    U"Aldığınız metin:",
    U"Kontrol et",
    U"%1 % doğru",
    U"%1 yanlış, %2 eksik, %3 fazla",
    U"Yanlış cevaplar: %1",
    U"Tanınmayanlar ve neyle karıştırıldıkları: %1",
    U"grup %1, karakter %2: gönderilen %3, yazılan %4",
    U"grup %1, karakter %2: gönderilen %3, yazılmadı",
    U"grup %1, %2. karakterden önce: yazılan %3, gönderilmedi",
    U"grup %1, %2. karakterden sonra: yazılan %3, gönderilmedi",
    U"Kontrol edilene kadar grupları gizle",
    U"Gruplar, aldığınız metni kontrol edene kadar gizli.",
    U"Seçim kaydedilemedi: %1",
    U"henüz veri yok",
    U"Kayıt okunuyor…",
    U"Kayıt dışa aktarılıyor…",
    U"İptal",
    U"Dışa aktarma iptal edildi; hiçbir dosya değiştirilmedi.",
    U"Kaydı dışa aktar…",
    U"Kaydı içe aktar…",
    U"Cevap kayıtları",
    U"Tüm dosyalar",
    U"Cevap kaydı %1 dosyasına aktarıldı (kayıt sayısı: %2).",
    U"%1 dosyasından cevap kaydına eklenen kayıt sayısı: %2.",
    U"Cevap kaydı %1 içindeki her kaydı zaten içeriyor; hiçbir şey eklenmedi.",
    U"%1 okunamıyor (%2); hiçbir şey içe aktarılmadı.",
    U"%1 bu programın bir cevap kaydı değil; hiçbir şey içe aktarılmadı.",
    U"%1 bozuk ya da eksik (%2); hiçbir şey içe aktarılmadı.",
    U"%1 bir cevap kaydı için çok büyük; hiçbir şey içe aktarılmadı.",
    U"%1 programın daha yeni bir sürümüyle yazılmış; hiçbir şey içe aktarılmadı.",
    U"Hiçbir şey içe aktarılmadı: cevap kaydı şu anda yazılamıyor (%2).",
    U"Kayıt içe aktarılıyor…",
    U"Bugün",
    U"Tekrar sırası",
    U"Henüz tekrar edilecek bir şey yok.",
    U"Bugün: %1 — %2",
    U"Yarın: %1 — %2",
    U"%1 gün sonra: %2 — %3",
    U"%1 cevap kaydının kendisi; dışa aktarmak için başka bir dosya seçin.",
    U"Karakterler",
    U"Deneme başına doğru",
    U"Deneme başına hız",
    U"Dakikada kelime",
    U"En yüksek puanlar",
    U"Tarih",
    U"Doğru",
    U"Ortalama hız, kelime/dk",
    U"En yüksek hız, kelime/dk",
    U"Öğe",
    U"Tepki süreleri",
    U"%1 ms'ye kadar: %2 (%%3)",
    U"%1 ms'den yavaş: %2 (%%3)",
    U"Ortanca: %1 ms",
    U"Gönderme başına hız",
    U"Gönderme başına zamanlama hatası",
    U"% zamanlama hatası",
    U"Son göndermeler",
    U"Çözülen",
    U"Zamanlama hatası",
};

} // namespace

// 2, 3 and 4 choose German, Russian and Turkish; 1 and any other number get English, so there is a
// full set of texts for any argument. The result is also what ReadRecordTexts falls back on.
RecordTexts BuiltInRecordTexts(int keyboardNo) {
    const Table &table = keyboardNo == 2 ? German : keyboardNo == 3 ? Russian : keyboardNo == 4 ? Turkish : English;
    RecordTexts texts;
    // Lines is filled from index 1, the same numbering by which ParseRecordSection counts the
    // lines after the header. Slot 0 is left as it was constructed.
    for (int i = 0; i < RecordTextCount; ++i)
        texts.Lines[static_cast<std::size_t>(i + 1)] = table[static_cast<std::size_t>(i)];
    return texts;
}

// Starts from a copy of fallback and overwrites only what the section supplies, so the result has
// a text wherever fallback has one. The header must match a whole line exactly; without it
// fallback comes back unchanged.
RecordTexts ParseRecordSection(const std::vector<Text> &lines, const RecordTexts &fallback) {
    RecordTexts texts = fallback;
    auto header = std::find(lines.begin(), lines.end(), Text(RecordSectionHeader));
    if (header == lines.end())
        return texts;
    // A section cut short by the next header or the end of the file keeps the built-in texts for
    // the rest; so does an empty line.
    auto line = header + 1;
    // The slot and the line advance together, also over an empty line, so one blank text does not
    // shift those after it. Lines beyond RecordTextCount are ignored.
    for (int i = 1; i <= RecordTextCount && line != lines.end(); ++i, ++line) {
        // Any line that starts with '<' counts as the next section's header, so a text in the file
        // cannot begin with that character.
        if (!line->empty() && line->front() == U'<')
            break;
        if (!line->empty())
            texts.Lines[static_cast<std::size_t>(i)] = *line;
    }
    return texts;
}

// Finds the language file through the index, decodes it and lets its section override the built-in
// texts. A failure at any step still gives usable texts. warnings may be null; otherwise messages
// are added to what it already holds.
RecordTexts ReadRecordTexts(const ContentFolder &folder, int keyboardNo, std::vector<std::string> *warnings) {
    const RecordTexts builtIn = BuiltInRecordTexts(keyboardNo);
    LanguageIndexRead index = ReadLanguageIndex(folder, keyboardNo);
    // An index that cannot be read, or names no file, gives the built-in texts without a warning
    // from here.
    if (!index.ok() || index.fileName.empty())
        return builtIn;
    LinesRead file = folder.ReadLines(index.fileName);
    if (!file.ok()) {
        // Only a read that Failed is reported; any other status that is not ok falls back quietly.
        if (warnings && file.status == ReadStatus::Failed)
            warnings->push_back(index.fileName + " could not be read: " + file.error);
        return builtIn;
    }
    // The file holds bytes in the code page of its keyboard, so it is decoded first; the header
    // search and the parser both compare Text.
    const std::vector<Text> lines = DecodeLines(file.lines, CodePageOfKeyboard(keyboardNo));
    // Looked up here as well because ParseRecordSection returns the fallback without telling that
    // the header was absent.
    if (warnings && std::find(lines.begin(), lines.end(), Text(RecordSectionHeader)) == lines.end())
        warnings->push_back(index.fileName + " has no section \"<Record>\"; its texts are the built-in ones.");
    return ParseRecordSection(lines, builtIn);
}

// Replaces %1, %2 and so on with the values of that number in a single walk over the pattern. For
// "%1 % right" and the value 95 it gives "95 % right": the second % has no number after it and is
// copied. A number without a value is also left standing, which shows a missing argument in the
// text.
Text FillNumbered(const Text &pattern, std::initializer_list<Text> values) {
    Text out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The subtraction is unsigned, so a character below '1', such as a space or another %,
        // wraps to a huge number and fails the test below. After the last character n is
        // values.size(), which fails it too.
        const std::size_t n = i + 1 < pattern.size() ? static_cast<std::size_t>(pattern[i + 1] - U'1') : values.size();
        if (pattern[i] == U'%' && n < values.size()) {
            // Values go straight to the output and are not searched again, so a file name
            // containing "%2" comes out as it is.
            out += values.begin()[n];
            // Steps over the digit; the loop's own increment steps on from there. Only one digit
            // is read, so "%12" is value 1 followed by "2".
            ++i;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

// Rounds down, so 99.6 shows as 99 and a copy with a mistake does not read 100. The small addition
// is for results just under a whole number: 0.29 * 100 in doubles is slightly less than 29 and
// would otherwise show as 28.
int WholePercent(double percent) {
    return static_cast<int>(std::floor(percent + 1e-9));
}

// '@' and the section sign each stand for a Morse procedure signal sent as one character; they are
// shown by its letters in angle brackets. Other characters are shown as themselves.
Text RecordCharName(char32_t c) {
    if (c == U'@')
        return U"<ka>";
    if (c == U'\u00A7')
        return U"<sk>";
    return Text(1, c);
}

namespace {

// Plain digits without grouping or regard to the locale, ready to be a value for FillNumbered.
Text NumberText(int n) {
    return Utf8Decode(std::to_string(n));
}

} // namespace

// Two lines, the share and then the counts: 95.7 percent with 1 wrong, 2 missing and 0 extra reads
// "95 % right" and below it "1 wrong, 2 missed, 0 extra".
Text CopyResultText(const RecordTexts &texts, const CopyAlignment &a) {
    return FillNumbered(texts[RecordText::CopyPercent], {NumberText(WholePercent(a.PercentRight))}) + U"\n" +
           FillNumbered(texts[RecordText::CopyCounts],
                        {NumberText(a.Wrong), NumberText(a.Missing), NumberText(a.Extra)});
}

// Tells each mistake in a sentence, in the order of a.Pairs, and gives an empty list for a copy
// without mistakes. It takes two passes, because the wording for an extra character depends on the
// size of its whole group, which is known only after the group's last pair.
std::vector<Text> CopyMarkTexts(const RecordTexts &texts, const CopyAlignment &a) {
    // The characters sent in each group, to tell an extra one after the group's last.
    std::vector<int> groupSize;
    for (const AlignedChar &p : a.Pairs) {
        // Groups count from 1, hence the - 1 at each index; a Group of 0 would reach outside the
        // vector. The list grows to the highest number met, and groups skipped on the way hold 0.
        if (static_cast<std::size_t>(p.Group) > groupSize.size())
            groupSize.resize(static_cast<std::size_t>(p.Group), 0);
        // An extra character was typed but not sent, so it does not add to the size of the group.
        if (p.Mark != CopyMark::Extra)
            ++groupSize[static_cast<std::size_t>(p.Group - 1)];
    }
    std::vector<Text> marks;
    for (const AlignedChar &p : a.Pairs) {
        const Text group = NumberText(p.Group), place = NumberText(p.Place);
        switch (p.Mark) {
        case CopyMark::Right:
            break;
        case CopyMark::Wrong:
            marks.push_back(FillNumbered(texts[RecordText::MarkWrong],
                                         {group, place, RecordCharName(p.Sent), RecordCharName(p.Typed)}));
            break;
        case CopyMark::Missing:
            marks.push_back(FillNumbered(texts[RecordText::MarkMissing], {group, place, RecordCharName(p.Sent)}));
            break;
        case CopyMark::Extra:
            // An extra's Place is that of the sent character it stands before. In a group of five,
            // Place 3 reads "before character 3", but Place 6 has no such character and reads
            // "after character 5". The second test keeps Place 1 in a group where nothing was sent
            // from becoming "after character 0".
            if (p.Place > groupSize[static_cast<std::size_t>(p.Group - 1)] && p.Place > 1)
                marks.push_back(FillNumbered(texts[RecordText::MarkExtraAfter],
                                             {group, NumberText(p.Place - 1), RecordCharName(p.Typed)}));
            else
                marks.push_back(FillNumbered(texts[RecordText::MarkExtra], {group, place, RecordCharName(p.Typed)}));
            break;
        }
    }
    return marks;
}

// Picks the sentence for the state of the record; an empty result means there is nothing to tell.
// Cases that break rather than return share the general sentence at the end, which also gives
// report.Detail.
Text RecordReportMessage(const RecordTexts &texts, const RecordReport &report) {
    // text is a copy, so the table of texts stays unchanged. A mark that is not in the text is
    // passed over, which is why sentences with a single place can be given an empty second value.
    auto fill = [](Text text, const std::string &one, const std::string &two) {
        for (auto [mark, value] : {std::pair{U"%1", &one}, std::pair{U"%2", &two}})
            if (auto at = text.find(mark); at != Text::npos)
                text.replace(at, 2, Utf8Decode(*value));
        return text;
    };
    const std::string file = report.File.string();
    switch (report.Fault) {
    case RecordFault::None:
        return {};
    case RecordFault::Damaged:
        // The sentence names the copy that was kept, not the record. Without a copy it would have
        // nothing to name, so such damage is told by the general sentence instead.
        if (!report.KeptAs.empty())
            return fill(texts[RecordText::DamagedKept], report.KeptAs.string(), {});
        break;
    case RecordFault::Locked:
        return fill(texts[RecordText::Locked], file, {});
    case RecordFault::Full:
        return fill(texts[RecordText::DiskFull], file, {});
    case RecordFault::NewerVersion:
        return fill(texts[RecordText::NewerVersion], file, {});
    case RecordFault::ReadOnly:
    case RecordFault::Unavailable:
        break;
    }
    return fill(texts[RecordText::CannotUse], file, report.Detail);
}

namespace {

// Why a transfer failed, in the words the program has for it in the course's language: the
// system's error, or the system's words for SQLite's locked record, full disk or refused write.
// Empty where only SQLite's own text says why.
Text TransferCause(const TransferResult &result) {
    int error = result.SystemError;
    // An error from the system itself is the most exact and wins; result.Cause is consulted only
    // when there is none.
    if (error == 0) {
        switch (result.Cause) {
        case RecordFault::Locked:
            // Standing in with errno values lets SystemErrorText word these causes too, so no
            // separate texts are needed for them.
            error = EBUSY;
            break;
        case RecordFault::Full:
            error = ENOSPC;
            break;
        case RecordFault::ReadOnly:
            error = EACCES;
            break;
        default:
            break;
        }
    }
    // An empty result is a signal to the callers: WithCause and TransferMessage then reword the
    // sentence and fall back on LibraryText.
    return error == 0 ? Text{} : Utf8Decode(SystemErrorText(error));
}

// `pattern` with the cause in its place; without one, the place and its brackets or colon are left
// out and SQLite's own text, if any, follows the sentence on a line of its own.
Text WithCause(const Text &pattern, const Text &file, const TransferResult &result, const char32_t *mark) {
    const Text cause = TransferCause(result);
    if (!cause.empty())
        return FillNumbered(pattern, {file, cause});
    Text sentence = pattern;
    // Tried from the longest form to the barest, since the bare mark is also found inside the
    // others and removing it first would leave empty brackets. "%1 cannot be read (%2); nothing
    // was imported." becomes "%1 cannot be read; nothing was imported."
    for (const Text &form : {U" (" + Text(mark) + U")", U"(" + Text(mark) + U")", U": " + Text(mark), Text(mark)})
        if (auto at = sentence.find(form); at != Text::npos) {
            sentence.erase(at, form.size());
            break;
        }
    // Filled after the removal, so the search above saw only the pattern and cannot cut a piece
    // out of a file name.
    sentence = FillNumbered(sentence, {file});
    if (!result.LibraryText.empty())
        sentence += U"\n" + Utf8Decode(result.LibraryText);
    return sentence;
}

} // namespace

// Words the outcome of an export or an import. The two are separate because the same fault means
// different things: an import blames either the chosen file or the record, while the export texts
// have a single place that takes file and cause together. The count is used only in the messages
// of success.
Text TransferMessage(const RecordTexts &texts, const TransferResult &result, const Text &file, bool exported) {
    const Text count = Utf8Decode(std::to_string(result.Count.Total()));
    if (exported) {
        if (result.ok())
            return FillNumbered(texts[RecordText::RecordExported], {file, count});
        if (result.Fault == TransferFault::IsTheRecord)
            return FillNumbered(texts[RecordText::ExportIsTheRecord], {file});
        // The one place of these texts names the file, then why.
        const Text cause = TransferCause(result);
        // RecordUnusable means that the source of the export could not be used, so the text speaks
        // of reading the record rather than of writing the file.
        const RecordText pattern =
            result.Fault == TransferFault::RecordUnusable ? RecordText::CannotRead : RecordText::ExportFailed;
        // With a cause the place takes both, as in "answers.db: " followed by the system's words;
        // without one it takes the file alone.
        Text message = FillNumbered(texts[pattern], {cause.empty() ? file : file + U": " + cause});
        // The library's own text is added only where no cause in the course's language was found,
        // so the reader does not get two explanations.
        if (cause.empty() && !result.LibraryText.empty())
            message += U"\n" + Utf8Decode(result.LibraryText);
        return message;
    }
    switch (result.Fault) {
    case TransferFault::None:
        // A successful import that added nothing has its own sentence, so that a count of 0 does
        // not look like a failure.
        return result.Count.Total() == 0 ? FillNumbered(texts[RecordText::NothingImported], {file})
                                         : FillNumbered(texts[RecordText::RecordImported], {file, count});
    case TransferFault::Unreadable:
        return WithCause(texts[RecordText::ImportCannotRead], file, result, U"%2");
    // Both mean that the chosen file is not an answer record, and the reader gets the same
    // sentence for either.
    case TransferFault::NotAFile:
    case TransferFault::Foreign:
        return FillNumbered(texts[RecordText::ImportNotARecord], {file});
    case TransferFault::Damaged:
        return WithCause(texts[RecordText::ImportDamaged], file, result, U"%2");
    case TransferFault::TooLarge:
        return FillNumbered(texts[RecordText::ImportTooLarge], {file});
    case TransferFault::NewerVersion:
        return FillNumbered(texts[RecordText::ImportNewer], {file});
    // These faults leave the switch for the sentence at the end, which speaks of the answer record
    // and not of the chosen file.
    case TransferFault::RecordUnusable:
    case TransferFault::WriteFailed:
    case TransferFault::IsTheRecord:
        break;
    }
    // This sentence has no %1, so the file passed along is not named; only the cause goes in.
    return WithCause(texts[RecordText::ImportRecordBusy], file, result, U"%2");
}

// Groups the characters by the number of days until they are due and writes one line for each day
// that has some, in rising order. today must be a day number on the same count as DueDay. An empty
// schedule gives a single line saying that nothing is due.
std::vector<Text> DueListLines(const RecordTexts &texts, const ReviewMap &schedule, int64_t today) {
    if (schedule.empty())
        return {texts[RecordText::DueNothing]};
    // Day offset -> the keys due then, the most urgent first (today's: the longest overdue first).
    std::map<int64_t, std::vector<std::pair<std::pair<int64_t, int>, const std::string *>>> byDay;
    // Creates the entry for today even if nothing falls on it, so the list begins with a line for
    // today.
    byDay[0];
    // Overdue items count as today's: with today 100, a DueDay of 98 gives -2 and is raised to 0.
    // The sort key keeps the real 98, so the item still comes before one due on day 100. The
    // pointers refer to the keys inside schedule, which stays unchanged while this runs.
    for (const auto &[key, item] : schedule)
        byDay[std::max<int64_t>(item.DueDay - today, 0)].push_back({{item.DueDay, item.BoxDays}, &key});
    std::vector<Text> lines;
    for (auto &[offset, keys] : byDay) {
        // Orders by DueDay and then by the shorter BoxDays. On later days DueDay is the same
        // throughout, so BoxDays alone decides. The pointers are not compared, and equal items
        // keep the order of the schedule.
        std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        Text names;
        for (const auto &k : keys)
            names += (names.empty() ? U"" : U" ") + RecordCharName(TextChar(*k.second));
        // Only the entry made for today in advance can be without names; a dash then fills the
        // place beside its count of 0.
        if (names.empty())
            names = U"\u2013";
        const Text count = Utf8Decode(std::to_string(keys.size()));
        // The first two sentences need no number of days. The last one does, and there the days
        // take %1 while count and names move to %2 and %3.
        if (offset == 0)
            lines.push_back(FillNumbered(texts[RecordText::DueTodayLine], {count, names}));
        else if (offset == 1)
            lines.push_back(FillNumbered(texts[RecordText::DueTomorrowLine], {count, names}));
        else
            lines.push_back(FillNumbered(texts[RecordText::DueLaterLine], {Utf8Decode(std::to_string(offset)), count, names}));
    }
    return lines;
}

} // namespace zorv
