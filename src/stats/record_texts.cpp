// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/record_texts.h"

#include <algorithm>

#include "content/code_page.h"
#include "content/language_file.h"

namespace zorv {
namespace {

using Table = std::array<const char32_t *, RecordTextCount>;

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
};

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
};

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
};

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
};

} // namespace

RecordTexts BuiltInRecordTexts(int keyboardNo) {
    const Table &table = keyboardNo == 2 ? German : keyboardNo == 3 ? Russian : keyboardNo == 4 ? Turkish : English;
    RecordTexts texts;
    for (int i = 0; i < RecordTextCount; ++i)
        texts.Lines[static_cast<std::size_t>(i + 1)] = table[static_cast<std::size_t>(i)];
    return texts;
}

RecordTexts ParseRecordSection(const std::vector<Text> &lines, const RecordTexts &fallback) {
    RecordTexts texts = fallback;
    auto header = std::find(lines.begin(), lines.end(), Text(RecordSectionHeader));
    if (header == lines.end())
        return texts;
    // A section cut short by the next header or the end of the file keeps the built-in texts for
    // the rest; so does an empty line.
    auto line = header + 1;
    for (int i = 1; i <= RecordTextCount && line != lines.end(); ++i, ++line) {
        if (!line->empty() && line->front() == U'<')
            break;
        if (!line->empty())
            texts.Lines[static_cast<std::size_t>(i)] = *line;
    }
    return texts;
}

RecordTexts ReadRecordTexts(const ContentFolder &folder, int keyboardNo, std::vector<std::string> *warnings) {
    const RecordTexts builtIn = BuiltInRecordTexts(keyboardNo);
    LanguageIndexRead index = ReadLanguageIndex(folder, keyboardNo);
    if (!index.ok() || index.fileName.empty())
        return builtIn;
    LinesRead file = folder.ReadLines(index.fileName);
    if (!file.ok()) {
        if (warnings && file.status == ReadStatus::Failed)
            warnings->push_back(index.fileName + " could not be read: " + file.error);
        return builtIn;
    }
    const std::vector<Text> lines = DecodeLines(file.lines, CodePageOfKeyboard(keyboardNo));
    if (warnings && std::find(lines.begin(), lines.end(), Text(RecordSectionHeader)) == lines.end())
        warnings->push_back(index.fileName + " has no section \"<Record>\"; its texts are the built-in ones.");
    return ParseRecordSection(lines, builtIn);
}

Text RecordReportMessage(const RecordTexts &texts, const RecordReport &report) {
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

} // namespace zorv
