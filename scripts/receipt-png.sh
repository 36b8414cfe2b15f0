#!/bin/sh
# Writes the receipt page as PNG files for a person to look at:
#   <build>/receipt-sample.png      one form with an image stamp
#   <build>/receipt-sample-own.png  the same from the own PDF writer
#   <build>/receipt-sample-two.png  two forms per sheet with a text stamp
# Usage: scripts/receipt-png.sh [build folder]   (default: ./build)
set -eu
build=$(cd "${1:-build}" && pwd)
cmake --build "$build" --target test_print
QT_QPA_PLATFORM=offscreen RECEIPT_SAMPLE_DIR="$build" \
    "$build/bin/test_print" --gtest_filter='ReceiptSampleTest.*'
echo "$build/receipt-sample.png"
echo "$build/receipt-sample-own.png"
echo "$build/receipt-sample-two.png"
