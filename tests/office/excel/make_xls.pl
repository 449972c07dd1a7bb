# Writes a BIFF8 workbook with Perl's Spreadsheet::WriteExcel for the merge tests: what a save
# again must keep (merged cells, a hidden sheet, the page header and footer's centre and right
# sections, a long text, medium and thick borders, struck and raised text, wrapped, vertically
# aligned and rotated text, the paper size, a tab colour, a print area and print titles).
#   perl make_xls.pl <file>
use strict;
use warnings;
use Spreadsheet::WriteExcel;

my $book = Spreadsheet::WriteExcel->new($ARGV[0]) or die "cannot write $ARGV[0]";
my $data = $book->add_worksheet('Data');
my $hidden = $book->add_worksheet('Hidden');
my $long = join('', map { sprintf('%05d ', $_) } 0 .. 1499);

$data->write(0, 0, 'Name', $book->add_format(left => 2, right => 5, top => 1, bottom => 8));
$data->write(0, 1, 'Count', $book->add_format(text_wrap => 1, valign => 'top', rotation => 45));
$data->write(1, 0, 'Angelfish', $book->add_format(font_strikeout => 1, color => 'red'));
$data->write(1, 1, 2, $book->add_format(font_script => 1, bg_color => 'yellow', pattern => 1));
$data->write(2, 0, $long);
$data->write(2, 1, 12.5, $book->add_format(valign => 'vcenter', rotation => 90));
$data->write(3, 0, 'indented', $book->add_format(indent => 2, shrink => 1, locked => 0, hidden => 1));
$data->merge_range(4, 0, 5, 1, 'merged', $book->add_format(align => 'center'));
$data->set_header('&LLeft&CCentre&RRight &P');
$data->set_footer('&CPage &P');
$data->set_paper(9);
$data->set_landscape();
$data->set_tab_color('red');
$data->print_area(0, 0, 5, 1);
$data->repeat_rows(0);
$data->set_column(0, 0, 20);
$data->activate();
$hidden->write(0, 0, 'hidden');
$hidden->hide();
$book->close() or die "cannot close $ARGV[0]";
