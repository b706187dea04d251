// Messages of the companion commands in the reader's language: every message is
// written in English in the code and looked up in the "mixdesk" catalogue, which holds
// the Japanese texts; the console screens keep their own texts and never come here.
#pragma once

namespace mixdesk {

// The catalogue's text of an English message for the current locale (the message
// itself when the catalogue has none). A message given to printf or formatMessage is
// checked by the compiler against the arguments, as its own literal would be.
__attribute__((format_arg(1))) const char* tr(const char* message);

// Marks a message kept in a table or constant for the catalogue; tr() translates it
// where it is used.
constexpr const char* trLater(const char* message) {
  return message;
}

// Makes tr() follow the user's locale for messages (LC_MESSAGES and the character set
// of LC_CTYPE only: numbers and the console program are not affected). The first tr()
// does it when nothing did before.
void setUpMessages();

}  // namespace mixdesk
