/*
 * Converts the infusion card to and from its five stored columns, and fills a new card's name
 * column from the injection-card text. The header goes in slot 0 and grid column c in slot 1 + c,
 * so encode and decode must keep that mapping.
 */
#include "InfusionCardFormat.h"

#include "TextRules.h"

namespace qelvaro {

QString withoutCellSeparator(const QString& text)
{
    QString kept = text;
    // The copy is needed because replace works in place, and the caller's text must stay
    // unchanged.
    return kept.replace(u'@', QChar(0xFF20));
}

StoredInfusionCard encodeInfusionCard(const InfusionCard& card)
{
    StoredInfusionCard stored;
    stored[0] = encodeCardColumn(card.header);
    for (const InfusionColumn c : enumValues<InfusionColumn>())
        stored[1 + std::size_t(c)] = encodeCardColumn(card.cells[c]);
    return stored;
}

InfusionCard decodeInfusionCard(const StoredInfusionCard& stored)
{
    InfusionCard card;
    card.header = decodeCardColumn<kInfusionHeaderCount>(stored[0]);
    for (const InfusionColumn c : enumValues<InfusionColumn>())
        card.cells[c] = decodeCardColumn<kInfusionRowCount>(stored[1 + std::size_t(c)]);
    return card;
}

std::array<QString, kInfusionRowCount> spreadInjectionText(const QString& injectionText)
{
    QStringList lines = splitLines(injectionText + QStringLiteral("\r\n"));
    lines.removeLast();  // the empty piece after the final line break is no line
    std::array<QString, kInfusionRowCount> names;
    for (int k = 0; k < kInfusionRowCount && k < lines.size(); ++k)
        names[k] = lines[k];
    return names;
}

}  // namespace qelvaro
