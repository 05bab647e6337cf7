/*
 * Turns prescription-body edits into BodyEdit values without a window. Each public insert first
 * brings the body into editor form with editorText, works out columns and clamped positions on
 * that text, then builds the edit through replaced, either directly, through appended at the end,
 * or through replacedSelection for a selection. Column tests use gbkWidth, so a double-byte
 * character counts two columns. The usage-command and shorthand captions come from constant tables
 * that static_asserts check against the enum and the label count.
 */
#include "BodyText.h"

#include "EnumTable.h"
#include "Gbk.h"
#include "TextRules.h"

#include <QStringView>

#include <algorithm>
#include <array>

namespace qelvaro {
namespace {

// The display width that herbCell pads each herb to.
constexpr int kHerbCellWidth = 13;
// A cell starting after this column would be the fourth on its line.
constexpr int kLastHerbCellColumn = 31;

// Four blanks before "用法：". drugInsertionText puts it in front of each usage.
const QString kUsagePrefix = QStringLiteral("    用法：");
// Ends the current line and leaves one empty line after it.
const QString kEmptyLineAfter = QStringLiteral("\n\n");

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Every line break as "\n", so that positions are plain indices.
QString editorText(const QString& text)
{
    // Scans up to the first break other than "\n". When there is none, the text is returned
    // without building a copy.
    qsizetype i = 0;
    while (i < text.size() && (!isLineBreak(text[i]) || text[i] == u'\n'))
        ++i;
    if (i == text.size())
        return text;
    QString out;
    out.reserve(text.size());
    out += QStringView(text).first(i);
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!isLineBreak(c)) {
            out += c;
            continue;
        }
        out += u'\n';
        // A CR LF pair becomes a single "\n", and so does a lone CR. For example, "a\r\nb\rc"
        // becomes "a\nb\nc".
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return out;
}

// For a 5-character text, -3 becomes 0 and 99 becomes 5.
int clampedPosition(const QString& text, int position)
{
    return int(std::clamp<qsizetype>(position, 0, text.size()));
}

int columnAt(const QString& text, int position)
{
    // Position 0 is handled apart because lastIndexOf with a negative start searches from the end.
    // For "ab\ncd" at position 5, the break is found at 2 and the line starts at 3. "cd" is 2
    // wide, so the column is 3.
    const qsizetype lineStart = position == 0 ? 0 : text.lastIndexOf(u'\n', position - 1) + 1;
    return gbkWidth(text.sliced(lineStart, position - lineStart)) + 1;
}

// The edit that replaces from..to of an editor-form body with inserted.
BodyEdit replaced(const QString& body, int from, int to, const QString& inserted)
{
    // from ≤ to ≤ body.size() is not checked here. Callers pass clamped, ordered positions or the
    // end of the body.
    BodyEdit edit;
    edit.text.reserve(body.size() - (to - from) + inserted.size());
    edit.text += QStringView(body).first(from);
    edit.text += inserted;
    edit.text += QStringView(body).sliced(to);
    edit.caret = from + int(inserted.size());
    edit.from = from;
    edit.to = to;
    edit.inserted = inserted;
    return edit;
}

BodyEdit appended(const QString& body, const QString& inserted)
{
    // from and to are both at the end, so nothing of the old body is replaced.
    const int end = int(body.size());
    return replaced(body, end, end, inserted);
}

BodyEdit replacedSelection(const QString& body, int selectionStart, int selectionEnd,
                           const QString& inserted)
{
    // Clamping and ordering let a backwards selection (anchor after caret) work. Normalising
    // inserted keeps the caret count in editor form.
    const int a = clampedPosition(body, selectionStart);
    const int b = clampedPosition(body, selectionEnd);
    return replaced(body, std::min(a, b), std::max(a, b), editorText(inserted));
}

struct Captioned {
    UsageInserter inserter;
    const char16_t* caption;
    const char16_t* line;
};
// Rows are in UsageInserter order because usageInserter indexes the table by the enum value.
constexpr auto kUsageInserters = std::to_array<Captioned>({
    {UsageInserter::IntravenousDrip, u"静脉滴注", u"    用法：iv/gtt qd"},
    {UsageInserter::Intramuscular, u"肌肉注射", u"    用法：im st"},
    {UsageInserter::IntravenousPush, u"静脉推注", u"    用法：iv st"},
    {UsageInserter::Dropper, u"加滴管", u"    用法：加滴管 bid"},
});
static_assert(oneRowPerValue(kUsageInserters, &Captioned::inserter), "kUsageInserters is indexed by UsageInserter");

const Captioned& usageInserter(UsageInserter inserter)
{
    return kUsageInserters[std::size_t(inserter)];
}

// Captions are in label index order. Indices 17 and 21 are the search-box captions.
constexpr auto kShorthandCaptions = std::to_array<const char16_t*>({
    u"    用法：iv/gtt qd", u"ml", u"qid", u"tid", u"bid", u"iv", u"qod", u"st", u"#", u"mg", u"q8h",
    u"qn", u"prn", u"    用法：肌注 st", u"HS", u"qd", u"*", u"拼音码查询：", u"    用法：加滴管 bid",
    u"皮试", u"    用法：", u"病史模板查询：",
});
static_assert(kShorthandCaptions.size() == kShorthandLabelCount, "one caption per shorthand label");

}  // namespace

int caretColumn(const QString& body, int position)
{
    // The body is normalised before clamping, so the position counts line breaks the way the box
    // does.
    const QString text = editorText(body);
    return columnAt(text, clampedPosition(text, position));
}

DrugEntryParts splitDrugEntry(const QString& entry)
{
    // An entry with no backslash yields only the drug and no usages. An empty entry yields an
    // empty drug.
    QStringList parts = entry.split(u'\\');
    DrugEntryParts result;
    result.drug = parts.takeFirst();
    result.usages = parts;
    return result;
}

QString drugInsertionText(const QString& entry)
{
    // "生脉注射液 20ml\qd" gives "生脉注射液 20ml\n    用法：qd\n\n".
    if (entry.contains(u'\\')) {
        const DrugEntryParts parts = splitDrugEntry(entry);
        QString text = parts.drug;
        for (const QString& usage : parts.usages)
            text += u'\n' + kUsagePrefix + usage;
        return editorText(text + kEmptyLineAfter);
    }
    if (entry.contains(u"用法"))
        return editorText(QStringLiteral("    ") + entry + kEmptyLineAfter);
    return editorText(entry + u'\n');
}

BodyEdit insertDrug(const QString& body, const QString& entry)
{
    const QString text = editorText(body);
    // A drug joined to the text of the last line ("qd生脉注射液") would be read as one line.
    const bool lastLineHoldsText = columnAt(text, int(text.size())) > 1;
    return appended(text, (lastLineHoldsText ? QStringLiteral("\n") : QString()) + drugInsertionText(entry));
}

QString herbCell(const QString& herb)
{
    const int width = gbkWidth(herb);
    // A herb 8 wide gets 5 blanks. A herb 13 or wider is left as it is.
    return width < kHerbCellWidth ? herb + QString(kHerbCellWidth - width, u' ') : herb;
}

BodyEdit insertHerb(const QString& body, int selectionStart, int selectionEnd, const QString& herb)
{
    const QString text = editorText(body);
    // The column where the cell will stand: the selection's start, whatever it replaces.
    const int start = std::min(clampedPosition(text, selectionStart), clampedPosition(text, selectionEnd));
    const QString cell = herbCell(herb);
    // After two cells the caret is at column 27, so a third cell goes on the same line. After
    // three cells it is at column 40, which is past 31, so an empty line comes first.
    return replacedSelection(text, selectionStart, selectionEnd,
                             columnAt(text, start) > kLastHerbCellColumn ? kEmptyLineAfter + cell : cell);
}

BodyEdit insertSet(const QString& body, const QString& content)
{
    const QString text = editorText(body);
    const bool lastLineHoldsText = columnAt(text, int(text.size())) > 1;
    // The leading break is normalised together with the content.
    return appended(text, editorText((lastLineHoldsText ? QStringLiteral("\n") : QString()) + content +
                                     kEmptyLineAfter));
}

BodyEdit insertRecipe(const QString& body, const QString& content)
{
    // No break is added. The content is only normalised.
    return appended(editorText(body), editorText(content));
}

InsertionRule insertionRule(int category)
{
    // Any other value, including -1 and out-of-range numbers, gets the drug rule.
    switch (category) {
    case kHerbCategory:
        return InsertionRule::Herb;
    case kSetCategory:
        return InsertionRule::Set;
    case kRecipeCategory:
        return InsertionRule::Recipe;
    default:
        return InsertionRule::Drug;
    }
}

KindAndTitle kindAfterInsertion(int category)
{
    // Herbs and recipes leave a Chinese-medicine sheet. Every other category leaves an ordinary
    // one.
    if (category == kHerbCategory || category == kRecipeCategory)
        return {QStringLiteral("中医"), QStringLiteral("中医处方笺")};
    return {QStringLiteral("普通"), QStringLiteral("普通处方笺")};
}

BodyEdit replaceSelection(const QString& body, int selectionStart, int selectionEnd,
                          const QString& text)
{
    // text is passed as given; replacedSelection brings it into editor form.
    return replacedSelection(editorText(body), selectionStart, selectionEnd, text);
}

QString usageInserterCaption(UsageInserter inserter)
{
    return QString::fromUtf16(usageInserter(inserter).caption);
}

QString usageInserterLine(UsageInserter inserter)
{
    return QString::fromUtf16(usageInserter(inserter).line);
}

BodyEdit insertUsage(const QString& body, int selectionStart, int selectionEnd,
                     UsageInserter inserter)
{
    return replaceSelection(body, selectionStart, selectionEnd, usageInserterLine(inserter) + kEmptyLineAfter);
}

QString shorthandCaption(int index)
{
    // An out-of-range index yields the empty text.
    if (index < 0 || index >= kShorthandLabelCount)
        return {};
    return QString::fromUtf16(kShorthandCaptions[index]);
}

QString shorthandText(const QString& caption)
{
    // "    用法：" gains "\n\n", while "qd" goes in alone.
    return caption.contains(u"用法：") ? caption + kEmptyLineAfter : caption;
}

BodyEdit insertShorthand(const QString& body, int selectionStart, int selectionEnd,
                         const QString& caption)
{
    return replaceSelection(body, selectionStart, selectionEnd, shorthandText(caption));
}

// Unlike the other functions, the result is not in editor form. Its line breaks are whatever
// toStoredLineBreaks produces.
QString selectionToText(const QString& selectedText) { return toStoredLineBreaks(selectedText); }

}  // namespace qelvaro
