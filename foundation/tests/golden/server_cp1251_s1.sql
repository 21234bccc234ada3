CREATE DATABASE IF NOT EXISTS lumsite;
USE lumsite;

/* Back */
CREATE TABLE IF NOT EXISTS `back_s1` (
  `id` int(10) unsigned NOT NULL auto_increment,
  `name` varchar(255) NOT NULL default '',
  `back` blob NOT NULL,
  `queue` int(3) unsigned NOT NULL default '0',
  `v` int(10) unsigned NOT NULL default '0',
  PRIMARY KEY (`id`,`queue`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* CharLang */
CREATE TABLE IF NOT EXISTS `charlang_s1` (
  `id` int(2) unsigned NOT NULL default '0',
  `chars` varchar(30) NOT NULL default '',
  PRIMARY KEY (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* FormAction */
CREATE TABLE IF NOT EXISTS `formaction_s1` (
  `id` int(10) unsigned NOT NULL default '0',
  `name` varchar(255) NOT NULL default '',
  `formaction` blob NOT NULL,
  `queue` tinyint(3) unsigned NOT NULL default '0',
  `v` int(10) unsigned NOT NULL default '0',
  PRIMARY KEY (`id`,`queue`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* GalleryDetail */
CREATE TABLE IF NOT EXISTS `gallerydetail_s1` (
  `id` int(10) unsigned NOT NULL auto_increment,
  `idf` int(10) unsigned NOT NULL default '0',
  `sn` int(10) unsigned NOT NULL default '0',
  `di` int(10) unsigned NOT NULL default '0',
  PRIMARY KEY (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* GalleryName */
CREATE TABLE IF NOT EXISTS `galleryname_s1` (
  `id` int(10) unsigned NOT NULL default '0',
  `name` varchar(255) NOT NULL default '',
  `v` int(10) unsigned NOT NULL default '0',
  `r` int(10) unsigned NOT NULL default '0',
  PRIMARY KEY (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* GalleryText */
CREATE TABLE IF NOT EXISTS `gallerytext_s1` (
  `gid` bigint(20) unsigned NOT NULL,
  `id` int(10) unsigned NOT NULL,
  `queue` int(10) unsigned NOT NULL,
  PRIMARY KEY (`gid`,`queue`,`id`),
  KEY `part` (`id`,`queue`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* GalleryTextListed */
CREATE TABLE IF NOT EXISTS `gallerytextlisted_s1` (
  `id` int(10) unsigned NOT NULL,
  `queue` int(10) unsigned NOT NULL,
  PRIMARY KEY (`id`,`queue`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* Groups */
CREATE TABLE IF NOT EXISTS `groups_s1` (
  `id` int(10) unsigned NOT NULL default '0',
  `name` varchar(45) default NULL,
  PRIMARY KEY (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* HtmlCode */
CREATE TABLE IF NOT EXISTS `htmlcode_s1` (
  `id` int(10) unsigned NOT NULL default '0',
  `name` varchar(225) NOT NULL default '',
  `kind` varchar(45) NOT NULL default '',
  `htmlcode` blob NOT NULL,
  `queue` tinyint(3) unsigned NOT NULL default '0',
  `v` int(10) unsigned NOT NULL default '0',
  PRIMARY KEY (`id`,`queue`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* IndexPage */
CREATE TABLE IF NOT EXISTS `indexpage_s1` (
  `id` int(10) unsigned NOT NULL default '0',
  `lang` int(2) unsigned default NULL,
  `favicon` int(10) unsigned default NULL,
  PRIMARY KEY (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* Links */
CREATE TABLE IF NOT EXISTS `links_s1` (
  `id` int(10) unsigned NOT NULL auto_increment,
  `name` varchar(255) NOT NULL default '',
  `links` blob NOT NULL,
  `queue` int(3) unsigned NOT NULL default '0',
  `v` int(10) unsigned NOT NULL default '0',
  PRIMARY KEY (`id`,`queue`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* MenuStruc */
CREATE TABLE IF NOT EXISTS `menustruc_s1` (
  `id` int(10) unsigned NOT NULL default '0',
  `name` varchar(255) default NULL,
  `menu` blob,
  `fline` tinyint(3) unsigned default NULL,
  `queue` tinyint(3) unsigned NOT NULL default '0',
  `v` int(10) unsigned default NULL,
  PRIMARY KEY (`id`,`queue`),
  KEY `id` (`id`),
  KEY `id_2` (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* MenuTmpl */
CREATE TABLE IF NOT EXISTS `menutmpl_s1` (
  `id` int(10) unsigned NOT NULL default '0',
  `name` varchar(255) default NULL,
  `menutmpl` blob,
  `queue` tinyint(3) unsigned NOT NULL default '0',
  `v` int(10) unsigned default NULL,
  PRIMARY KEY (`id`,`queue`),
  KEY `id` (`id`),
  KEY `id_2` (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* Meta */
CREATE TABLE IF NOT EXISTS `meta_s1` (
  `id` int(10) unsigned NOT NULL,
  `kind` varchar(50) default NULL,
  `attr` varchar(50) default NULL,
  `name` varchar(255) default NULL,
  `meta` blob,
  `queue` int(3) unsigned NOT NULL default '0',
  `v` int(10) unsigned default NULL,
  PRIMARY KEY (`id`,`queue`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* Page */
CREATE TABLE IF NOT EXISTS `page_s1` (
  `id` int(10) unsigned NOT NULL,
  `lastmodif` bigint(20) unsigned default NULL,
  `name` varchar(255) default NULL,
  `page` blob,
  `queue` tinyint(3) unsigned NOT NULL default '0',
  `v` int(10) unsigned default NULL,
  `stat` char(1) default NULL,
  `lang` char(2) NOT NULL default '',
  PRIMARY KEY (`id`,`lang`,`queue`),
  KEY `pagename` (`id`,`lang`,`queue`,`name`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* Pict */
CREATE TABLE IF NOT EXISTS `pict_s1` (
  `id` int(10) unsigned NOT NULL,
  `name` varchar(255) default NULL,
  `pict` blob,
  `queue` tinyint(3) unsigned NOT NULL default '0',
  `v` int(10) unsigned default NULL,
  `s` char(1) default NULL,
  PRIMARY KEY (`id`,`queue`),
  KEY `id_2` (`id`),
  KEY `id` (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* SavedForms */
CREATE TABLE IF NOT EXISTS `savedforms_s1` (
  `id` int(10) unsigned NOT NULL auto_increment,
  `idf` int(10) unsigned NOT NULL default '0',
  `dat` date NOT NULL default '0000-00-00',
  `time` time NOT NULL default '00:00:00',
  `forms` blob NOT NULL,
  PRIMARY KEY (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* Search */
CREATE TABLE IF NOT EXISTS `search_s1` (
  `id` int(10) unsigned NOT NULL default '0',
  `mode` char(1) NOT NULL default '',
  `title` blob,
  `keywords` int(10) unsigned default NULL,
  `descr` int(10) unsigned default NULL,
  `menu` blob,
  `text` blob,
  `url` blob,
  `anchor` blob,
  `img` blob,
  `queue` int(10) unsigned NOT NULL default '0',
  `titlev` blob,
  `textv` blob,
  PRIMARY KEY (`id`,`queue`),
  KEY `id` (`id`),
  KEY `id_2` (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* SearchBits */
CREATE TABLE IF NOT EXISTS `searchbits_s1` (
  `wid` int(10) unsigned NOT NULL,
  `col` tinyint(3) unsigned NOT NULL,
  `blk` int(10) unsigned NOT NULL,
  `queue` int(10) unsigned NOT NULL,
  `bits` bigint(20) unsigned NOT NULL,
  PRIMARY KEY (`wid`,`col`,`blk`,`queue`),
  KEY `wordbits` (`wid`,`col`,`blk`,`queue`,`bits`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* SearchCount */
CREATE TABLE IF NOT EXISTS `searchcount_s1` (
  `khash` varbinary(32) NOT NULL,
  `req` blob NOT NULL,
  `gen` bigint(20) unsigned NOT NULL,
  `hits` bigint(20) unsigned NOT NULL,
  `metahits` bigint(20) unsigned NOT NULL,
  `searchrows` bigint(20) unsigned NOT NULL default '0',
  PRIMARY KEY (`khash`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* SearchField */
CREATE TABLE IF NOT EXISTS `searchfield_s1` (
  `id` int(10) unsigned NOT NULL default '0',
  `name` varchar(255) default NULL,
  `searchfield` blob,
  `queue` int(10) unsigned NOT NULL default '0',
  `v` int(10) unsigned default NULL,
  PRIMARY KEY (`id`,`queue`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* SearchGen */
CREATE TABLE IF NOT EXISTS `searchgen_s1` (
  `id` tinyint(3) unsigned NOT NULL,
  `n` bigint(20) unsigned NOT NULL,
  `m` bigint(20) unsigned NOT NULL default '0',
  `t` bigint(20) unsigned NOT NULL default '0',
  `p` bigint(20) unsigned NOT NULL default '0',
  `k` bigint(20) unsigned NOT NULL default '0',
  `v` tinyint(3) unsigned NOT NULL default '0',
  `w` tinyint(3) unsigned NOT NULL default '0',
  `b` tinyint(3) unsigned NOT NULL default '0',
  `q` tinyint(3) unsigned NOT NULL default '0',
  PRIMARY KEY (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* SearchGram */
CREATE TABLE IF NOT EXISTS `searchgram_s1` (
  `gram` varbinary(3) NOT NULL,
  `wid` int(10) unsigned NOT NULL,
  PRIMARY KEY (`gram`,`wid`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* SearchIndexed */
CREATE TABLE IF NOT EXISTS `searchindexed_s1` (
  `id` int(10) unsigned NOT NULL,
  `queue` int(10) unsigned NOT NULL,
  PRIMARY KEY (`id`,`queue`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* SearchPost */
CREATE TABLE IF NOT EXISTS `searchpost_s1` (
  `wid` int(10) unsigned NOT NULL,
  `col` tinyint(3) unsigned NOT NULL,
  `id` int(10) unsigned NOT NULL,
  `queue` int(10) unsigned NOT NULL,
  PRIMARY KEY (`wid`,`col`,`id`,`queue`),
  KEY `row` (`id`,`queue`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* SearchRequest */
CREATE TABLE IF NOT EXISTS `searchrequest_s1` (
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

/* SearchShown */
CREATE TABLE IF NOT EXISTS `searchshown_s1` (
  `blk` int(10) unsigned NOT NULL,
  `queue` int(10) unsigned NOT NULL,
  `bits` bigint(20) unsigned NOT NULL,
  PRIMARY KEY (`blk`,`queue`),
  KEY `shownbits` (`blk`,`queue`,`bits`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* SearchTmpl */
CREATE TABLE IF NOT EXISTS `searchtmpl_s1` (
  `id` int(10) unsigned NOT NULL,
  `name` varchar(255) default NULL,
  `searchtml` blob,
  `queue` int(10) unsigned NOT NULL default '0',
  `v` int(10) unsigned default NULL,
  PRIMARY KEY (`id`,`queue`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* SearchWord */
CREATE TABLE IF NOT EXISTS `searchword_s1` (
  `wid` int(10) unsigned NOT NULL auto_increment,
  `word` varbinary(200) NOT NULL,
  PRIMARY KEY (`wid`),
  UNIQUE KEY `word` (`word`),
  KEY `wordwid` (`word`,`wid`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* SiteStruc */
CREATE TABLE IF NOT EXISTS `sitestruc_s1` (
  `id` int(10) unsigned NOT NULL,
  `name` varchar(255) default NULL,
  `sitestruc` blob,
  `queue` tinyint(3) unsigned NOT NULL default '0',
  `v` int(10) unsigned default NULL,
  `type` varchar(16) default NULL,
  PRIMARY KEY (`id`,`queue`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* SiteStrucd */
CREATE TABLE IF NOT EXISTS `sitestrucd_s1` (
  `id` int(10) unsigned NOT NULL default '0',
  `idf` int(10) unsigned NOT NULL default '0',
  `a` int(11) default NULL,
  `b` int(11) default NULL,
  `c` int(11) NOT NULL default '0',
  `t` blob,
  `type` varchar(16) default NULL,
  PRIMARY KEY (`id`,`idf`,`c`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* Stat */
CREATE TABLE IF NOT EXISTS `stat_s1` (
  `id` int(10) unsigned NOT NULL auto_increment,
  `idpage` int(10) unsigned default NULL,
  `datef` date default NULL,
  `timef` time default NULL,
  `fromf` varchar(255) default NULL,
  `refererf` varchar(255) default NULL,
  `useragentf` varchar(255) default NULL,
  `remotehostf` varchar(255) default NULL,
  `remoteaddressf` varchar(45) default NULL,
  `derivedfromf` varchar(255) default NULL,
  `lang` varchar(2) default NULL,
  PRIMARY KEY (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* Text */
CREATE TABLE IF NOT EXISTS `text_s1` (
  `id` int(10) unsigned NOT NULL,
  `lastmodif` bigint(20) unsigned default NULL,
  `name` varchar(255) default NULL,
  `page` blob,
  `queue` tinyint(3) unsigned NOT NULL default '0',
  `v` int(10) unsigned default NULL,
  PRIMARY KEY (`id`,`queue`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* TextTmpl */
CREATE TABLE IF NOT EXISTS `texttmpl_s1` (
  `id` int(10) unsigned NOT NULL default '0',
  `lastmodif` bigint(20) unsigned default NULL,
  `name` varchar(255) default NULL,
  `page` blob,
  `queue` tinyint(3) unsigned NOT NULL default '0',
  `v` int(10) unsigned default NULL,
  PRIMARY KEY (`id`,`queue`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* Tmpl */
CREATE TABLE IF NOT EXISTS `tmpl_s1` (
  `id` int(10) unsigned NOT NULL default '0',
  `name` varchar(255) default NULL,
  `tmpl` blob,
  `queue` tinyint(3) unsigned NOT NULL default '0',
  `v` int(10) unsigned default NULL,
  `type` varchar(16) default NULL,
  PRIMARY KEY (`id`,`queue`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* TrafficIn */
CREATE TABLE IF NOT EXISTS `trafficin_s1` (
  `date` date NOT NULL default '0000-00-00',
  `time` int(2) unsigned NOT NULL default '0',
  `traffic` bigint(20) unsigned NOT NULL default '0',
  PRIMARY KEY (`date`,`time`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* TrafficOut */
CREATE TABLE IF NOT EXISTS `trafficout_s1` (
  `date` date NOT NULL default '0000-00-00',
  `time` int(2) unsigned NOT NULL default '0',
  `traffic` bigint(20) unsigned NOT NULL default '0',
  PRIMARY KEY (`date`,`time`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* UniqueNum */
CREATE TABLE IF NOT EXISTS `uniquenum_s1` (
  `id` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  PRIMARY KEY(`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* Used */
CREATE TABLE IF NOT EXISTS `used_s1` (
  `id` int(10) unsigned NOT NULL default '0',
  `label` char(50) default NULL,
  `uid` int(10) unsigned default NULL,
  `did` int(10) unsigned default NULL,
  `lang` char(2) default NULL,
  UNIQUE KEY `id` (`id`),
  KEY `id_2` (`id`,`label`),
  KEY `uid` (`uid`,`label`,`did`,`id`),
  KEY `did` (`did`,`label`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* UserGroups */
CREATE TABLE IF NOT EXISTS `usergroups_s1` (
  `idf` int(10) unsigned NOT NULL default '0',
  `groupid` int(10) unsigned NOT NULL default '0',
  PRIMARY KEY (`idf`,`groupid`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* Users */
CREATE TABLE IF NOT EXISTS `users_s1` (
  `id` int(10) unsigned NOT NULL default '0',
  `status` char(3) default NULL,
  `login` varchar(255) default NULL,
  `password` varchar(45) default NULL,
  `firstname` varchar(255) default NULL,
  `middlename` varchar(255) default NULL,
  `lastname` varchar(255) default NULL,
  `email` varchar(255) default NULL,
  `data` blob,
  `uniqcode` blob,
  `v` int(10) unsigned default NULL,
  `auth` char(1) default NULL,
  PRIMARY KEY (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* Votes */
CREATE TABLE IF NOT EXISTS `votes_s1` (
  `id` int(10) unsigned NOT NULL default '0',
  `votes` blob,
  PRIMARY KEY (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* VotesField */
CREATE TABLE IF NOT EXISTS `votesfield_s1` (
  `id` int(10) unsigned NOT NULL default '0',
  `name` varchar(255) default NULL,
  `votesfield` blob,
  `queue` int(10) unsigned NOT NULL default '0',
  `v` int(10) unsigned default NULL,
  `lang` char(2) NOT NULL default '',
  PRIMARY KEY (`id`,`queue`,`lang`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;

/* WebObject */
CREATE TABLE IF NOT EXISTS `webobject_s1` (
  `id` int(10) unsigned NOT NULL,
  `name` varchar(255) default NULL,
  `mimetype` varchar(255) default NULL,
  `object` blob,
  `queue` int(10) unsigned NOT NULL default '0',
  `v` int(10) unsigned default NULL,
  `s` char(1) default NULL,
  `language` varchar(45) default NULL,
  KEY `id` (`id`)
) ENGINE=MyISAM DEFAULT CHARSET=cp1251;
