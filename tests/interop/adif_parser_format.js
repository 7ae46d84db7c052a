// SPDX-License-Identifier: MIT
// adif_parser_format.js FILE: an ADI file written by adif-parser-ts's formatter (npm): a
// header, names in small letters, lengths in bytes, Japanese text in NAME_INTL and QTH_INTL.
'use strict';
const fs = require('fs');
const { AdifFormatter } = require('adif-parser-ts');

const file = {
  header: { text: 'Made by adif-parser-ts', adif_ver: '3.1.4', programid: 'adif-parser-ts' },
  records: [
    {
      call: 'JA1ABC/3', qso_date: '20240301', time_on: '011500', band: '2m', freq: '145.500',
      mode: 'FM', rst_sent: '59', rst_rcvd: '59', name_intl: '山田', qth_intl: '東京都',
      gridsquare: 'PM95', dxcc: '339', cnty: '100105', qsl_rcvd: 'Y',
    },
    { call: 'VK2ABC', qso_date: '20240302', time_on: '0900', band: '15m', mode: 'RTTY' },
  ],
};
fs.writeFileSync(process.argv[2], AdifFormatter.formatAdi(file));
