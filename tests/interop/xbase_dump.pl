#!/usr/bin/perl
# SPDX-License-Identifier: MIT
# xbase_dump.pl FILE: what Perl's XBase and DBD::XBase see in a dBASE file.
#
# Prints "count N" (the header's record count, from XBase), one "field NAME TYPE LENGTH DECIMALS"
# line per field (from XBase), and one "record HEX|HEX|..." line per record that is not deleted,
# each field's bytes in hex, as DBI with DBD::XBase fetches them with ChopBlanks off: trailing
# blanks kept, no code-page conversion.
use strict;
use warnings;
use DBI;
use XBase;

my ($path) = @ARGV;
my $table = XBase->new(name => $path) or die XBase->errstr;
print "count ", $table->last_record + 1, "\n";
my @names = $table->field_names;
my @types = $table->field_types;
my @lengths = $table->field_lengths;
my @decimals = $table->field_decimals;
for my $i (0 .. $#names) {
  print "field $names[$i] $types[$i] $lengths[$i] $decimals[$i]\n";
}
$table->close;

my ($dir, $name) = $path =~ m{^(.*)/([^/]+?)(?:\.dbf)?$}i or die "no directory in $path\n";
my $dbh = DBI->connect("dbi:XBase:$dir", undef, undef, { RaiseError => 1, PrintError => 0 });
my $sth = $dbh->prepare("select * from $name");
$sth->{ChopBlanks} = 0;
$sth->execute;
while (my @row = $sth->fetchrow_array) {
  print "record ", join("|", map { unpack "H*", defined $_ ? $_ : "" } @row), "\n";
}
$dbh->disconnect;
