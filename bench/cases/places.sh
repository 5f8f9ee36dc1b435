# Tabs, histories and hotlist in the INI store: a 1,000-entry hotlist plus two
# 1,000-item histories save and load in 30 ms together at most, and a damaged
# count=2000000000 loads in 10 ms at most without growing memory.
"$VTBENCH" places 1000 | sed 's/^/  /'
