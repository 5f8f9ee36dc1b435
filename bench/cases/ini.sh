# INI store growth: loading and reading 20,000 keys should cost about 20 times
# what 1,000 keys cost (no more than 30 times), and an FTP queue of 20,000
# items loads in a fraction of a second.
"$VTBENCH" ini-scaling 1000 20000 | sed 's/^/  /'
