
/* Adml */
CREATE TABLE IF NOT EXISTS `adml` (
  `id` int(10) unsigned NOT NULL auto_increment,
  `label` char(50) default NULL,
  `fkr` int(10) unsigned default NULL,
  `fke` int(10) unsigned default NULL,
  `priv` char(20) default NULL,
  `stat` char(1) default NULL,
  PRIMARY KEY (`id`),
  UNIQUE KEY `id` (`id`),
  KEY `id_2` (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;
INSERT INTO `adml` (`id`,`label`,`fkr`,`fke`,`priv`,`stat`) VALUES
(1,'Connection',0,1,'authent','y'),
(2,'Administrator',0,1,'adm','y'),
(3,'Preferences',0,1,'sitepref','y'),
(4,'Edit CSS Style Table',0,1,'sitecss','y');

/* Blb */
CREATE TABLE IF NOT EXISTS `blb` (
  `id` int(10) unsigned NOT NULL auto_increment,
  `id_fk` int(10) unsigned default NULL,
  `label` varchar(60) default NULL,
  `id_fk_rtree` int(10) unsigned default NULL,
  `blb` blob,
  `queue` int(10) unsigned default NULL,
  PRIMARY KEY (`id`),
  UNIQUE KEY `id` (`id`),
  KEY `id_2` (`id`),
  KEY `id_fk_rtree` (`id_fk_rtree`,`label`),
  KEY `label` (`label`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* Contexts */
CREATE TABLE IF NOT EXISTS `contexts` (
  `id` int(10) unsigned NOT NULL auto_increment,
  `name` char(50) default NULL,
  PRIMARY KEY (`id`),
  UNIQUE KEY `id` (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* Empl */
CREATE TABLE IF NOT EXISTS `empl` (
  `id` int(10) unsigned NOT NULL auto_increment,
  `label` char(50) default NULL,
  `id_fk_rtree` int(10) unsigned default NULL,
  `firstname` char(60) default NULL,
  `middlename` char(60) default NULL,
  `lastname` char(60) default NULL,
  `lg` char(16) default NULL,
  `psw` char(32) default NULL,
  PRIMARY KEY (`id`),
  UNIQUE KEY `id` (`id`),
  KEY `id_2` (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;
INSERT INTO `empl` (`id`,`label`,`id_fk_rtree`,`firstname`,`middlename`,`lastname`,`lg`,`psw`) VALUES
(1,'',0,'','','Webmaster','webmaster','A2E045BE106073470D');

/* Groups */
CREATE TABLE IF NOT EXISTS `groups` (
  `id` int(10) unsigned NOT NULL default '0',
  `name` varchar(45) default NULL,
  PRIMARY KEY (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* Rtree */
CREATE TABLE IF NOT EXISTS `rtree` (
  `id` int(10) unsigned NOT NULL auto_increment,
  `label` varchar(50) default NULL,
  `id_fk_rtree` int(10) unsigned default NULL,
  `name` varchar(60) default NULL,
  `type` varchar(16) default NULL,
  `sst` varchar(4) default NULL,
  `level` int(10) unsigned default NULL,
  `queue` int(10) unsigned default NULL,
  `vers` int(10) unsigned default NULL,
  PRIMARY KEY (`id`),
  KEY `id` (`id`),
  KEY `id_fk_rtree` (`id_fk_rtree`,`label`,`type`),
  KEY `type` (`type`,`label`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* SavedForms */
CREATE TABLE IF NOT EXISTS `savedforms` (
  `id` int(10) unsigned NOT NULL default '0',
  `idf` int(10) unsigned NOT NULL default '0',
  `dat` date NOT NULL default '0000-00-00',
  `time` time NOT NULL default '00:00:00',
  `forms` blob NOT NULL,
  PRIMARY KEY (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* SearchRequest */
CREATE TABLE IF NOT EXISTS `searchrequest` (
  `id` int(10) unsigned NOT NULL auto_increment,
  `dt` date NOT NULL default '0000-00-00',
  `tm` time NOT NULL default '00:00:00',
  `req` blob,
  `fcount` int(10) unsigned default NULL,
  `stm` bigint(20) unsigned default NULL,
  PRIMARY KEY (`id`,`dt`,`tm`),
  UNIQUE KEY `id` (`id`),
  KEY `id_2` (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* Stat */
CREATE TABLE IF NOT EXISTS `stat` (
  `id` int(10) unsigned NOT NULL default '0',
  `idpage` int(10) unsigned default NULL,
  `datef` date default NULL,
  `timef` time default NULL,
  `fromf` varchar(255) default NULL,
  `refererf` varchar(255) default NULL,
  `useragentf` varchar(255) default NULL,
  `remotehostf` varchar(255) default NULL,
  `remoteaddressf` varchar(45) default NULL,
  `derivedfromf` varchar(255) default NULL
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* Used */
CREATE TABLE IF NOT EXISTS `used` (
  `id` int(10) unsigned NOT NULL default '0',
  `label` char(50) default NULL,
  `uid` int(10) unsigned default NULL,
  `did` int(10) unsigned default NULL,
  `lang` char(2) default NULL,
  PRIMARY KEY (`id`),
  UNIQUE KEY `id` (`id`),
  KEY `id_2` (`id`,`label`),
  KEY `did` (`did`,`label`),
  KEY `uid` (`uid`,`label`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* UserGroups */
CREATE TABLE IF NOT EXISTS `usergroups` (
  `idf` int(10) unsigned NOT NULL default '0',
  `groupid` int(10) unsigned NOT NULL default '0',
  PRIMARY KEY (`idf`,`groupid`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* Users */
CREATE TABLE IF NOT EXISTS `users` (
  `id` int(10) unsigned NOT NULL default '0',
  `status` char(3) default NULL,
  `login` varchar(255) default NULL,
  `firstname` varchar(255) default NULL,
  `middlename` varchar(255) default NULL,
  `lastname` varchar(255) default NULL,
  `email` varchar(255) default NULL,
  `data` blob,
  `v` int(10) unsigned default NULL,
  PRIMARY KEY (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;
