// SPDX-License-Identifier: MIT
// HAMLOG's QSL marks as the contact form meets them: the received mark in RCV, which tells a
// card from an electronic confirmation, and the route character of the QSL field that ADIF's
// QSL_SENT_VIA and QSL_RCVD_VIA choose.
//
//   RCV   '*' a card received   'E' an eQSL received   'L' a LoTW confirmation   ' ' none
//   QSL   'J' the bureau (ADIF's B)   'D' direct (D)   'E' electronic (E)   'M' a manager (M)
//         'L' LoTW, for the confirmations of a LoTW report
#pragma once

#include "contact/contact.h"

namespace logxfer {

inline constexpr char hamlog_received_card = '*';
inline constexpr char hamlog_received_eqsl = 'E';
inline constexpr char hamlog_received_lotw = 'L';
inline constexpr char hamlog_route_lotw = 'L';

// The RCV mark of a contact: a blank when nothing was received.
constexpr char hamlog_received_mark(const contact& c) {
  if (!c.qsl_rcvd) return ' ';
  switch (c.qsl_rcvd_by) {
    case contact_confirmation::eqsl:
      return hamlog_received_eqsl;
    case contact_confirmation::lotw:
      return hamlog_received_lotw;
    default:
      return hamlog_received_card;
  }
}

// How an RCV mark says the confirmation came: any other visible mark is a card.
constexpr contact_confirmation confirmation_of_mark(char mark) {
  if (mark == hamlog_received_eqsl) return contact_confirmation::eqsl;
  if (mark == hamlog_received_lotw) return contact_confirmation::lotw;
  return contact_confirmation::card;
}

// The QSL route character of an ADIF QSL_SENT_VIA or QSL_RCVD_VIA letter (either case); 0 for
// none of them.
constexpr char hamlog_route_of_via(char via) {
  switch (via) {
    case 'B':
    case 'b':
      return 'J';
    case 'D':
    case 'd':
      return 'D';
    case 'E':
    case 'e':
      return 'E';
    case 'M':
    case 'm':
      return 'M';
    default:
      return 0;
  }
}

}  // namespace logxfer
