command1=Packen,tar czf %N.tgz %N,,/tmp,Strg+Umsch+F5
command2="Mit, Komma",echo "a,b",p,,Alt+X
command3=Leer,,,,F13
