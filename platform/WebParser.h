#pragma once

// Values between XML tags of a text, as the web-service replies and the 835 XML documents are read.
// Tags are compared exactly (case counts) and carry no attributes: "<NAME id=1>" is not an element of
// NAME.

#include <QString>

namespace platform::webparser {

// The number of "<tag>" in the text, counted left to right without overlap; 0 for an empty tag or text.
int CountTag(const QString &text, const QString &tag);

// The text between the end of the first "<tag>" and the start of the first "</tag>"; empty when either
// is missing, when the closing tag comes first, or when the empty-element form "<tag />" occurs
// anywhere in the text. A path "A/B" is resolved level by level: the value of B inside the value of A.
QString GetTagValue(const QString &text, const QString &tagOrPath);

// The value of the n-th element of `tag`, counted from 1 (n of 1 or less gives the first); empty when
// the text holds fewer than n such elements.
QString GetNthTagValue(const QString &text, const QString &tag, int n);

// "<tag>" + value + "</tag>".
QString MakeTag(const QString &value, const QString &tag);

}  // namespace platform::webparser
