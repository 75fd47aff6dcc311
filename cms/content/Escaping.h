// The text encodings the CMS tools put on the wire or show: OData string literals, percent-encoding of query
// values and path segments, URI escaping, form-value encoding, and regular-expression escaping.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/Encoding.h"

namespace Flickvane::CMS {

// The inside of an OData string literal: every "'" doubled, so caller text cannot close the literal.
std::string EscapeODataLiteral(std::string_view value);

// Percent-encoding of a query value or a path segment (defined once, in platform/text).
using Platform::Text::PercentEncode;

// Escapes the text of a whole URI: bytes that may not stand in a URI (space, double quote, control and
// non-ASCII bytes and the like) are percent-encoded; unreserved and reserved characters, and "%", stay.
std::string EscapeUriString(std::string_view uri);

// The form-value encoding: a space becomes "+", letters, digits and - _ . ! * ( ) stay, every other byte
// becomes "%" and two upper-case hex digits.
std::string UrlEncodeFormValue(std::string_view value);

// Escapes regular-expression metacharacters and white space with a backslash: \ * + ? | { [ ( ) ^ $ . # and
// space; tab, line feed, carriage return and form feed become \t, \n, \r and \f.
std::string EscapeRegex(std::string_view text);

}  // namespace Flickvane::CMS
